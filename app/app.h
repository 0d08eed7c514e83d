/*
 * Declares the entry point that turns argv into an exit status.
 */
#pragma once
namespace ink::app {
int Main(int argc, char** argv);
}
