/*
 * Builds the pace line of a long run and rewrites it in place on a terminal. Time counts from the
 * object's construction, and finish sends its line through show, adding just the newline that
 * keeps it standing. When the stream is null or no terminal, the stored pointer stays null and
 * nothing is written.
 */
#include "driver/corpus_progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>

#include "base/output.h"

namespace fretscribe {

std::string progress_text(std::size_t done, std::size_t all, std::chrono::duration<double> elapsed)
{
    const double seconds = elapsed.count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    std::string text = format_text<"%s of %s files">(std::to_string(done), std::to_string(all));
    // Before the first file ends there is no pace to tell.
    if (done == 0 || rate <= 0) return text;
    // Rounded up, so time left reads 0:00 only once no file remains: 10 of 100 files in 4 seconds
    // is 2.5 a second, and the other 90 need 36 seconds, shown as 0:36.
    const auto left = static_cast<std::uint64_t>(std::ceil(static_cast<double>(all - done) / rate));
    return text + format_text<", %s files/s, %s left">(std::to_string(std::llround(rate)),
                                                       std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") +
                                                           std::to_string(left % 60));
}

CorpusProgress::CorpusProgress(std::FILE* terminal, std::size_t all) : all_(all)
{
    if (terminal != nullptr && ::isatty(::fileno(terminal)) != 0) terminal_ = terminal;
}

void CorpusProgress::show(std::size_t done)
{
    if (terminal_ == nullptr) return;
    // Back to the line's start, the old line cleared to its end.
    const std::string line = "\r" + progress_text(done, all_, std::chrono::steady_clock::now() - start_) + "\033[K";
    std::fputs(line.c_str(), terminal_);
    std::fflush(terminal_);
}

void CorpusProgress::finish(std::size_t done)
{
    show(done);
    if (terminal_ != nullptr) std::fputs("\n", terminal_);
}

} // namespace fretscribe
