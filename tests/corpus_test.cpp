// A run with --out-dir: every file named, and every MIDI file in the folders
// named, converted to a file of its own with the bytes a run on that file
// alone prints; a file that fails is listed in the summary and the rest go
// on; names that would collide, or an output over an input, are refused
// before anything is written.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/corpus_progress.h"
#include "support/run_cli.h"

extern char** environ;

namespace fretscribe {
namespace {

namespace fs = std::filesystem;
using midiwriter::File;
using midiwriter::Track;

const fs::path examples = fs::path(FRETSCRIBE_SOURCE_DIR) / ".." / "examples";
const fs::path fixtures = fs::path(FRETSCRIBE_SOURCE_DIR) / ".." / "tests" / "fixtures";

// Every file below dir, by its path relative to it, sorted.
std::vector<std::string> files_below(const fs::path& dir)
{
    std::vector<std::string> names;
    if (!fs::exists(dir)) return names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_directory()) names.push_back(entry.path().lexically_relative(dir).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
    return text;
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

midiwriter::Bytes song_of(int notes)
{
    Track track;
    track.name(0, "Song");
    for (int i = 0; i < notes; ++i) track.note_on(i == 0 ? 0 : 48, 1, 52 + i % 20).note_off(48, 1, 52 + i % 20);
    File song;
    song.tracks.push_back(track.end_of_track());
    return song.bytes();
}

// Writes the file, making its folders.
std::string put(const testing::TempDir& dir, const std::string& name, const midiwriter::Bytes& bytes)
{
    fs::create_directories(fs::path(dir.path(name)).parent_path());
    return dir.write(name, bytes);
}

// The repository's examples and fixture in a folder with a subfolder, under
// names of every MIDI extension in both cases.
struct ExampleFolder {
    testing::TempDir dir;
    std::string songs = dir.path("songs");
    ExampleFolder()
    {
        fs::create_directories(fs::path(songs) / "sub" / "deeper");
        fs::copy_file(examples / "example.mid", fs::path(songs) / "example.mid");
        fs::copy_file(examples / "chords.mid", fs::path(songs) / "sub" / "Chords.MIDI");
        fs::copy_file(fixtures / "random-chords.mid", fs::path(songs) / "sub" / "deeper" / "random.KAR");
        // Not a MIDI file's name: a folder's search leaves it out.
        put(dir, "songs/notes.txt", {'h', 'i', '\n'});
    }
};

TEST(Corpus, EveryOutputIsTheBytesOfARunOnThatFileAlone)
{
    ExampleFolder folder;
    // A file named on the line is converted whatever its name.
    const std::string named = folder.dir.write("tune.dat", song_of(40));
    struct Case {
        std::vector<std::string> options;
        std::string extension;
    };
    const std::vector<Case> cases{
        {{}, ".txt"},
        {{"-a", "-t", "3", "--fingering=playable"}, ".txt"},
        {{"--auto"}, ".txt"},
        {{"-s", "-h", "-l", "-c", "12", "--tracks=1-2"}, ".txt"},
        {{"--format=json", "--chord-window=auto"}, ".json"},
        {{"--format", "musicxml", "--tuning=drop-d"}, ".musicxml"},
        {{"--format=gp5", "--capo=2"}, ".gp5"},
        {{"--list-tracks"}, ".tracks.txt"},
        {{"--list-tracks", "--format=json"}, ".tracks.json"},
    };
    int jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.options));
        const std::string out = folder.dir.path("out" + std::to_string(jobs));
        // One job, and more jobs than files, give the same outputs.
        const std::string jobs_option = "--jobs=" + std::to_string(1 + 3 * (jobs++ % 2));
        const testing::CliResult run =
            testing::run_cli(with(c.options, {"--out-dir=" + out, jobs_option, folder.songs, named}));
        const bool json = std::find(c.options.begin(), c.options.end(), "--format=json") != c.options.end();
        EXPECT_EQ(run.out,
                  json ? "{\"converted\":4,\"failed\":0,\"failures\":[]}\n" : "Converted 4 of 4 files, 0 failed.\n");
        EXPECT_EQ(run.status, 0);
        const std::vector<std::pair<std::string, std::string>> outputs{
            {"example" + c.extension, folder.songs + "/example.mid"},
            {"sub/Chords" + c.extension, folder.songs + "/sub/Chords.MIDI"},
            {"sub/deeper/random" + c.extension, folder.songs + "/sub/deeper/random.KAR"},
            {"tune" + c.extension, named},
        };
        std::vector<std::string> expected_files;
        for (const auto& [output, input] : outputs) {
            SCOPED_TRACE(output);
            expected_files.push_back(output);
            const testing::CliResult alone = testing::run_cli(with(c.options, {input}));
            ASSERT_EQ(alone.status, 0);
            EXPECT_EQ(testing::read_file(out + "/" + output), alone.out);
        }
        std::sort(expected_files.begin(), expected_files.end());
        // Nothing else: no temporary file is left behind.
        EXPECT_EQ(files_below(out), expected_files);
    }
}

TEST(Corpus, TheSummaryListsEachFailedFileAndTheRestAreConverted)
{
    testing::TempDir dir;
    const std::string songs = dir.path("songs");
    fs::create_directory(songs);
    fs::copy_file(examples / "example.mid", songs + "/a-good.mid");
    fs::copy_file(examples / "chords.mid", songs + "/z-good.mid");
    put(dir, "songs/b-not-midi.mid", {'n', 'o', 't', ' ', 'M', 'I', 'D', 'I', '\n'});
    // Listed by the folder's search, gone when its turn comes.
    fs::create_symlink(dir.path("deleted.mid"), songs + "/c-vanished.mid");
    // Opened, but every read fails, even for root.
    fs::create_symlink("/proc/self/mem", songs + "/d-unreadable.mid");
    // A pipe would hold its job up for ever.
    ASSERT_EQ(::mkfifo((songs + "/e-pipe.mid").c_str(), 0600), 0);
    const std::string out = dir.path("out");

    const testing::CliResult run = testing::run_cli({"--out-dir=" + out, songs});
    const std::string b = songs + "/b-not-midi.mid";
    const std::string c = songs + "/c-vanished.mid";
    const std::string d = songs + "/d-unreadable.mid";
    const std::string e = songs + "/e-pipe.mid";
    EXPECT_EQ(run.out, "ERROR: " + b + ": Can't read MIDI file header from '" + b + "'.\n" + "ERROR: " + c +
                           ": Can't open MIDI file '" + c + "'.\n" + "ERROR: " + d +
                           ": Can't read MIDI file header from '" + d + "'.\n" + "ERROR: " + e + ": '" + e +
                           "' is not a regular file.\n" + "Converted 2 of 6 files, 4 failed.\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(files_below(out), (std::vector<std::string>{"a-good.txt", "z-good.txt"}));
    // Each message is the one the run on that file alone ends with.
    for (const std::string& failed : {b, c, d}) {
        const std::string alone = testing::run_cli({failed}).out;
        const std::size_t line = run.out.find("ERROR: " + failed + ": ");
        ASSERT_NE(line, std::string::npos);
        const std::size_t message = line + failed.size() + 9;
        EXPECT_EQ("ERROR: " + run.out.substr(message, run.out.find('\n', message) - message),
                  alone.substr(0, alone.find('\n')));
    }

    const testing::CliResult json = testing::run_cli({"--format=json", "--out-dir=" + dir.path("json"), songs});
    EXPECT_EQ(json.out, "{\"converted\":2,\"failed\":4,\"failures\":["
                        "{\"file\":\"" +
                            b + "\",\"error\":\"Can't read MIDI file header from '" + b +
                            "'.\"},"
                            "{\"file\":\"" +
                            c + "\",\"error\":\"Can't open MIDI file '" + c +
                            "'.\"},"
                            "{\"file\":\"" +
                            d + "\",\"error\":\"Can't read MIDI file header from '" + d +
                            "'.\"},"
                            "{\"file\":\"" +
                            e + "\",\"error\":\"'" + e + "' is not a regular file.\"}]}\n");
    EXPECT_EQ(json.status, 255);
}

TEST(Corpus, AFileWithoutReadPermissionFails)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permissions";
    testing::TempDir dir;
    const std::string locked = put(dir, "songs/locked.mid", song_of(4));
    put(dir, "songs/open.mid", song_of(4));
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const testing::CliResult run = testing::run_cli({"--out-dir=" + dir.path("out"), dir.path("songs")});
    EXPECT_EQ(run.out,
              "ERROR: " + locked + ": Can't open MIDI file '" + locked + "'.\nConverted 1 of 2 files, 1 failed.\n");
    EXPECT_EQ(files_below(dir.path("out")), std::vector<std::string>{"open.txt"});
}

// Writes past the limit fail as on a full disk (with "File too large"); the
// signal such a write raises is ignored, as the program's caller may leave it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
};

// The output a write cannot finish fails, is not left half written, and
// does not stop the others.
TEST(Corpus, AnOutputThatCannotBeWrittenFailsAndLeavesNothing)
{
    testing::TempDir dir;
    put(dir, "songs/long.mid", song_of(3000));
    put(dir, "songs/short.mid", song_of(2));
    put(dir, "songs/taken.mid", song_of(2));
    const std::string out = dir.path("out");
    // Its name is a folder's: the finished output cannot take it.
    fs::create_directories(out + "/taken.txt");
    testing::CliResult run;
    {
        const FileSizeLimit limit(8192);
        run = testing::run_cli({"--out-dir=" + out, dir.path("songs")});
    }
    EXPECT_EQ(run.out, "ERROR: " + dir.path("songs/long.mid") + ": Can't write '" + out +
                           "/long.txt': File too large.\n" + "ERROR: " + dir.path("songs/taken.mid") +
                           ": Can't write '" + out + "/taken.txt': Is a directory.\n" +
                           "Converted 1 of 3 files, 2 failed.\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(files_below(out), std::vector<std::string>{"short.txt"});
    EXPECT_EQ(testing::read_file(out + "/short.txt"), testing::run_cli({dir.path("songs/short.mid")}).out);
}

// A small file system of its own, where root may mount one.
class TinyDisk {
public:
    explicit TinyDisk(const std::string& at) : at_(at)
    {
        fs::create_directories(at);
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=16k") == 0;
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;
    ~TinyDisk()
    {
        if (mounted_) ::umount(at_.c_str());
    }
    bool mounted() const { return mounted_; }

private:
    std::string at_;
    bool mounted_ = false;
};

TEST(Corpus, AFullDiskFailsTheOutputThatDoesNotFit)
{
    testing::TempDir dir;
    put(dir, "songs/a-long.mid", song_of(3000));
    put(dir, "songs/b-short.mid", song_of(2));
    const std::string out = dir.path("disk");
    const TinyDisk disk(out);
    if (!disk.mounted()) GTEST_SKIP() << "no file system can be mounted here";
    // One job: the short file's turn comes once the long one's part is gone.
    const testing::CliResult run = testing::run_cli({"--jobs=1", "--out-dir=" + out, dir.path("songs")});
    EXPECT_EQ(run.out, "ERROR: " + dir.path("songs/a-long.mid") + ": Can't write '" + out +
                           "/a-long.txt': No space left on device.\nConverted 1 of 2 files, 1 failed.\n");
    EXPECT_EQ(files_below(out), std::vector<std::string>{"b-short.txt"});
}

TEST(Corpus, WhatCannotBeDoneIsRefusedBeforeAnythingIsWritten)
{
    testing::TempDir dir;
    const std::string a = put(dir, "a/song.mid", song_of(2));
    const std::string b = put(dir, "b/song.mid", song_of(2));
    put(dir, "both/song.mid", song_of(2));
    put(dir, "both/song.kar", song_of(2));
    // Its output would be written over it.
    const std::string text_named = put(dir, "c/song.txt", song_of(2));
    const std::string out = dir.path("out");
    const std::string n_file = dir.path("named.txt");
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases{
        {{"--out-dir=" + out, a, b}, "'" + a + "' and '" + b + "' would both be written to '" + out + "/song.txt'."},
        {{"--out-dir=" + out, dir.path("both")},
         "'" + dir.path("both/song.kar") + "' and '" + dir.path("both/song.mid") + "' would both be written to '" +
             out + "/song.txt'."},
        {{"--out-dir=" + dir.path("c"), text_named},
         "Output file '" + dir.path("c/song.txt") + "' is a MIDI file being read."},
        {{"--out-dir=" + out, "-n", n_file, a}, "-n goes with a run on one file, not with --out-dir."},
        {{"-w", "--out-dir=" + out, a}, "-w goes with a run on one file, not with --out-dir."},
        {{"--out-dir", out, "-d", a}, "-d goes with a run on one file, not with --out-dir."},
        {{"--jobs=2", a}, "--jobs goes with --out-dir."},
        {{"--out-dir=" + out, "--jobs=0", a},
         "Bad value '0' for --jobs: the jobs are a whole number from 1 to 1024."},
        {{"--out-dir=", a}, "Bad value '' for --out-dir: no folder is named."},
        {{"--out-dir=" + out, "--list-tracks", "--format=musicxml", a},
         "--list-tracks writes text or json, not musicxml."},
        {{"--out-dir=" + out, "--list-tracks", "--format=gp5", a}, "--list-tracks writes text or json, not gp5."},
        {{"--out-dir=" + out, "--format=json", "-a", a},
         "-a writes text, which --format=json leaves out: use one or the other."},
        {{"--out-dir=" + a, b}, "Can't make output folder '" + a + "'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const testing::CliResult run = testing::run_cli(c.args);
        EXPECT_EQ(run.out, "ERROR: " + c.error + "\n");
        EXPECT_EQ(run.status, 255);
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(n_file));
    }
    EXPECT_EQ(testing::read_file(text_named), testing::read_file(a));
}

TEST(Corpus, TheProgressLineTellsFilesDoneRateAndTimeLeft)
{
    struct Case {
        std::size_t done;
        std::size_t all;
        double seconds;
        std::string text;
    };
    const std::vector<Case> cases{
        {0, 20, 1.0, "0 of 20 files"},
        {5, 20, 2.5, "5 of 20 files, 2 files/s, 0:08 left"},
        {100, 7300, 1.0, "100 of 7300 files, 100 files/s, 1:12 left"},
        {3, 3, 0.5, "3 of 3 files, 6 files/s, 0:00 left"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(progress_text(c.done, c.all, std::chrono::duration<double>(c.seconds)), c.text);
    }
}

// What the program writes to standard error, which is a terminal or a pipe.
std::string standard_error_of(const std::vector<std::string>& args, bool terminal)
{
    std::array<int, 2> ends{};
    if (terminal) {
        EXPECT_EQ(::openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr), 0);
    } else {
        EXPECT_EQ(::pipe(ends.data()), 0);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    std::vector<std::string> argv_text = with({"fretscribe"}, args);
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, FRETSCRIBE_EXE, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    std::string text;
    std::array<char, 4096> chunk{};
    // A terminal's reader sees an error, not an end, once the program is gone.
    for (ssize_t n; (n = ::read(ends[0], chunk.data(), chunk.size())) > 0;)
        text.append(chunk.data(), static_cast<std::size_t>(n));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return text;
}

TEST(Corpus, AProgressLineOnATerminalOnly)
{
    ExampleFolder folder;
    const std::vector<std::string> args{"--out-dir=" + folder.dir.path("out"), folder.songs};
    // Each line starts again at the line's start and clears what is left of
    // the one before; the terminal turns the last line's end into "\r\n".
    const std::string on_terminal = standard_error_of(args, true);
    const std::string end = "\x1b[K\r\n";
    ASSERT_TRUE(on_terminal.starts_with('\r') && on_terminal.ends_with(end)) << on_terminal;
    const std::string lines = on_terminal.substr(0, on_terminal.size() - 2);
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t next = std::min(lines.find('\r', at + 1), lines.size());
        const std::string line = lines.substr(at + 1, next - at - 1);
        EXPECT_TRUE(line.find(" of 3 files") != std::string::npos && line.ends_with("\x1b[K")) << line;
        at = next;
    }
    const std::string last = lines.substr(lines.rfind('\r') + 1);
    const std::string rate = "3 of 3 files, ";
    const std::string left = " files/s, 0:00 left\x1b[K";
    ASSERT_TRUE(last.starts_with(rate) && last.ends_with(left)) << last;
    const std::string files_a_second = last.substr(rate.size(), last.size() - rate.size() - left.size());
    EXPECT_TRUE(!files_a_second.empty() && files_a_second.find_first_not_of("0123456789") == std::string::npos)
        << last;
    EXPECT_EQ(standard_error_of(args, false), "");
}

} // namespace
} // namespace fretscribe
