/*
 * Runs the program for the tests and collects its output and exit status, either as a child
 * process behind two pipes or by calling run_fretscribe in this process with a Terminal that
 * captures the output. The in-process variants share one helper and differ in the input and preset
 * settings they pass. The rest handles files: a temporary directory that is removed with its
 * object, and a read of a whole file.
 */
#include "support/run_cli.h"

#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "driver/tab.h"

extern char** environ;

namespace fretscribe::testing {

namespace {

// A write to a pipe may take only part of the text, so the loop continues from the count written
// so far. An error ends it quietly.
void write_all(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return; // the program stopped reading: that is its right
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

CliResult run_cli(const std::vector<std::string>& args, const std::string& stdin_text)
{
    std::array<int, 2> to_child{};
    std::array<int, 2> from_child{};
    if (::pipe(to_child.data()) != 0 || ::pipe(from_child.data()) != 0) throw std::runtime_error("pipe");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard input and output are made first and the four pipe descriptors closed
    // after. If the child kept its copy of to_child[1], it would never see the end of its own
    // input.
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    for (const int fd : {to_child[0], to_child[1], from_child[0], from_child[1]})
        posix_spawn_file_actions_addclose(&actions, fd);

    std::vector<std::string> argv_text{"fretscribe"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of argv_text, which must not change until the spawn is
    // done.
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, FRETSCRIBE_EXE, &actions, nullptr, argv.data(), environ);
    // The parent then drops the child's ends. While it held from_child[1], the read loop below
    // would never reach end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " FRETSCRIBE_EXE);

    // Input is fed from a second thread because a pipe holds a limited amount: with long input and
    // output, parent and child could each block on a write.
    std::thread feeder([fd = to_child[1], &stdin_text] {
        // A program that ends before reading its input closes the pipe: the
        // write must then fail here, not raise a signal that ends the test.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        write_all(fd, stdin_text);
        ::close(fd);
    });
    CliResult result;
    std::array<char, 65536> chunk{};
    for (ssize_t n; (n = ::read(from_child[0], chunk.data(), chunk.size())) > 0;)
        result.out.append(chunk.data(), static_cast<std::size_t>(n));
    ::close(from_child[0]);
    // The feeder uses stdin_text by reference, so it must finish before this function returns.
    feeder.join();

    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    // A child ended by a signal reports 128 plus its number, as shells do: signal 11 gives 139.
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    return result;
}

namespace {

CliResult run_with(const std::vector<std::string>& args, Terminal terminal, const Settings& preset = Settings{})
{
    std::vector<std::string> full{"fretscribe"};
    full.insert(full.end(), args.begin(), args.end());
    CliResult result;
    terminal.captured_output = &result.out;
    // The shell sees the low 8 bits of the status: 255 for the run's -1.
    result.status = run_fretscribe(full, terminal, preset) & 0xFF;
    return result;
}

} // namespace

CliResult run_in_process(const std::vector<std::string>& args, const std::string& stdin_text)
{
    return run_with(args, Terminal{nullptr, nullptr, nullptr, stdin_text});
}

CliResult run_on_bytes(const std::vector<std::string>& args, const midiwriter::Bytes& midi,
                       const std::string& stdin_text)
{
    return run_with(args, Terminal{nullptr, nullptr, nullptr, stdin_text, midi});
}

CliResult run_on_bytes(const Settings& preset, const std::vector<std::string>& args, const midiwriter::Bytes& midi)
{
    return run_with(args, Terminal{nullptr, nullptr, nullptr, {}, midi}, preset);
}

TempDir::TempDir()
{
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false if the name exists already, and another number is tried.
    // Other failures throw.
    do {
        dir_ = base / ("fretscribe-test-" + std::to_string(seed()));
    } while (!std::filesystem::create_directory(dir_));
}

TempDir::~TempDir()
{
    // With an error code remove_all reports failure without a filesystem exception, which must not
    // leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string TempDir::write(const std::string& name, const midiwriter::Bytes& bytes) const
{
    const std::string file = path(name);
    midiwriter::write_file(file, bytes);
    return file;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace fretscribe::testing
