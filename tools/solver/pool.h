// Work spread over child processes: the game's bus and singletons belong to one level at
// a time, so every map played gets a process of its own.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace solver {

// Runs work(i) for every i below n, each in a child process of its own, `jobs` at once;
// answers what each returned (empty when the child died). `done` is told as each ends.
std::vector<std::string> RunInProcesses(size_t n, int jobs, const std::function<std::string(size_t)>& work,
                                        const std::function<void(size_t, const std::string&)>& done = {});

}  // namespace solver
