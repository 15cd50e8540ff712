#pragma once
// The line a long run with --out-dir keeps on a terminal's standard error:
// files done of all, files a second, and the time left at that pace,
// rewritten in place.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace fretscribe {

// The line's text for `done` of `all` files after `elapsed`.
std::string progress_text(std::size_t done, std::size_t all, std::chrono::duration<double> elapsed);

class CorpusProgress {
public:
    // Shows nothing unless `terminal` is a terminal.
    CorpusProgress(std::FILE* terminal, std::size_t all);
    void show(std::size_t done);
    // The last line, left standing above what follows.
    void finish(std::size_t done);

private:
    std::FILE* terminal_ = nullptr;
    std::size_t all_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace fretscribe
