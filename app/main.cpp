// Inkway executable: parses the command line and hands over to the app runner.
#include "app/app.h"

int main(int argc, char** argv) { return ink::app::Main(argc, argv); }
