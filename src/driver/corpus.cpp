#include "driver/corpus.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "base/error.h"
#include "driver/corpus_files.h"
#include "driver/corpus_progress.h"
#include "driver/corpus_summary.h"
#include "driver/document.h"
#include "driver/globals.h"
#include "driver/goptions.h"
#include "driver/tab.h"
#include "driver/track_list.h"
#include "driver/whole_file.h"

namespace fretscribe {

namespace {

namespace fs = std::filesystem;

bool is_corpus_option(std::string_view arg)
{
    return arg == "--out-dir" || arg.starts_with("--out-dir=") || arg == "--jobs" || arg.starts_with("--jobs=");
}

// A letter option that belongs to a run on one file: -n names its one
// output, -w pauses on its terminal, -d traces its one run.
char single_file_letter(const std::vector<std::string>& args)
{
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg.size() >= 2 && arg[0] == '-' && (arg[1] == 'n' || arg[1] == 'w' || arg[1] == 'd')) return arg[1];
        if (takes_value(arg)) ++i;
    }
    return '\0';
}

// The line split into what every file's run is given (the program's name and
// the options but --out-dir and --jobs) and the files and folders named.
struct SplitLine {
    std::vector<std::string> options;
    std::vector<std::string> named;
};

SplitLine split_line(const std::vector<std::string>& args)
{
    SplitLine line;
    line.options.push_back(args.empty() ? std::string("fretscribe") : args[0]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.empty() || arg[0] != '-') {
            line.named.push_back(arg);
            continue;
        }
        const bool with_value = takes_value(arg) && i + 1 < args.size();
        if (!is_corpus_option(arg)) {
            line.options.push_back(arg);
            if (with_value) line.options.push_back(args[i + 1]);
        }
        if (with_value) ++i;
    }
    return line;
}

// The extension of each file's output, by what the options make a run write.
std::string_view output_extension(const Settings& settings)
{
    const bool json = settings.format == DocumentFormat::json;
    if (settings.list_tracks) return json ? ".tracks.json" : ".tracks.txt";
    if (json) return ".json";
    if (settings.format == DocumentFormat::gp5) return ".gp5";
    return settings.format == DocumentFormat::musicxml ? ".musicxml" : ".txt";
}

// The error a failed run wrote last, without "ERROR: " and line ends.
std::string error_message(const std::string& output, int status)
{
    const std::size_t at = output.rfind("ERROR: ");
    if (at == std::string::npos || (at != 0 && output[at - 1] != '\n'))
        return format_text<"The run ended with status %d.">(status);
    std::string message = output.substr(at + 7);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    std::replace(message.begin(), message.end(), '\n', ' ');
    return message;
}

// One file: the run the line would make on it alone, its output written
// whole. Returns the error, empty once the output is written.
std::string convert_file(const std::string& input, const fs::path& path, const std::vector<std::string>& options,
                         std::string& output)
{
    std::error_code ec;
    const fs::file_status status = fs::status(input, ec);
    // A pipe or a device would hold its job up waiting, or never end.
    if (fs::exists(status) && !fs::is_regular_file(status)) return format_text<"'%s' is not a regular file.">(input);
    std::vector<std::string> args = options;
    args.push_back(input);
    output.clear();
    const int run_status = run_fretscribe(args, Terminal{nullptr, &output, nullptr, {}, std::nullopt, nullptr});
    if (run_status != 0) return error_message(output, run_status);
    return write_whole_file(path, output);
}

// What the jobs share: the next file to take, the files done, the failures.
struct CorpusRun {
    CorpusRun(const CorpusPlan& all, const std::vector<std::string>& line_options) : files(all), options(line_options)
    {
    }
    const CorpusPlan& files;
    const std::vector<std::string>& options;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable file_done;
    std::size_t done = 0;
    std::vector<std::pair<std::size_t, CorpusFailure>> failures;
};

// A job takes the next file until none is left. Its output text is kept from
// file to file: a job holds one file's output at a time.
void run_job(CorpusRun& run)
{
    std::string output;
    for (std::size_t i; (i = run.next.fetch_add(1)) < run.files.size();) {
        const std::string input(run.files.input(i));
        std::string error;
        try {
            error = convert_file(input, run.files.output(i), run.options, output);
        } catch (const std::bad_alloc&) {
            output = std::string();
            error = "Memory Exhausted!";
        }
        const std::lock_guard lock(run.mutex);
        if (!error.empty()) run.failures.push_back({i, {input, std::move(error)}});
        ++run.done;
        run.file_done.notify_one();
    }
}

void run_jobs(CorpusRun& run, std::size_t jobs, std::FILE* terminal)
{
    CorpusProgress progress(terminal, run.files.size());
    std::vector<std::thread> threads;
    try {
        while (threads.size() < jobs) threads.emplace_back(run_job, std::ref(run));
    } catch (const std::system_error&) {
        // Fewer threads than asked for still convert every file.
    }
    if (threads.empty()) run_job(run);
    {
        std::unique_lock lock(run.mutex);
        constexpr auto refresh = std::chrono::milliseconds(200);
        while (!run.file_done.wait_for(lock, refresh, [&] { return run.done == run.files.size(); }))
            progress.show(run.done);
    }
    for (std::thread& thread : threads) thread.join();
    progress.finish(run.done);
}

} // namespace

bool names_corpus(const std::vector<std::string>& args)
{
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (is_corpus_option(args[i])) return true;
        if (takes_value(args[i])) ++i;
    }
    return false;
}

void convert_corpus(Program& g, const std::vector<std::string>& args)
{
    // Before the options are read: -n would already have made its file.
    if (const char letter = single_file_letter(args); letter != '\0') {
        g.console.error_str = format_text<"-%c goes with a run on one file, not with --out-dir.">(letter);
        end_error(g.console, g.console.error_str);
    }
    if (!get_options(g.settings, g.strings, g.console, args)) end_error(g.console, "Invalid options.");
    if (g.settings.out_dir.empty()) end_error(g.console, "--jobs goes with --out-dir.");
    // Refused once here rather than once a file.
    if (g.settings.list_tracks) {
        refuse_list_options(g.settings, g.console);
    } else if (g.settings.format != DocumentFormat::text) {
        refuse_text_options(g.settings, g.console);
    }
    const SplitLine line = split_line(args);
    const CorpusPlan plan = plan_corpus(line.named, g.settings.out_dir, output_extension(g.settings));
    if (!plan.error.empty()) end_error(g.console, plan.error);
    std::error_code ec;
    fs::create_directories(g.settings.out_dir, ec);
    if (ec || !fs::is_directory(g.settings.out_dir)) {
        g.console.error_str = format_text<"Can't make output folder '%s'.">(g.settings.out_dir);
        end_error(g.console, g.console.error_str);
    }

    CorpusRun run(plan, line.options);
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    const auto asked = g.settings.jobs == 0 ? cores : static_cast<std::size_t>(g.settings.jobs);
    run_jobs(run, std::min(asked, std::max<std::size_t>(plan.size(), 1)), g.console.standard_error);

    std::sort(run.failures.begin(), run.failures.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CorpusFailure> failures;
    for (auto& failure : run.failures) failures.push_back(std::move(failure.second));
    write_corpus_summary(*g.console.output_file, g.settings.format == DocumentFormat::json,
                         plan.size() - failures.size(), failures);
    flush_output(g.console);
    if (!failures.empty()) throw FatalExit{};
}

} // namespace fretscribe
