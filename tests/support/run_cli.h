#pragma once
// Runs the program as a user would, or in process through the same run
// function, and captures what it writes to standard output and its exit status.

#include <filesystem>
#include <string>
#include <vector>

#include "driver/settings.h"
#include "midiwriter/midi_writer.h"

namespace fretscribe::testing {

struct CliResult {
    std::string out; // standard output
    int status = 0;  // exit status as the shell sees it: 255 after a fatal error
};

// Runs the built executable with args (without the program name), feeding
// stdin_text to its standard input. The program name it sees is "fretscribe".
CliResult run_cli(const std::vector<std::string>& args, const std::string& stdin_text = "");

// Runs one whole run in this process.
CliResult run_in_process(const std::vector<std::string>& args, const std::string& stdin_text = "");

// Runs in process as above, but the MIDI file named in args is read from `midi`
// and no file is opened: the name is only shown.
CliResult run_on_bytes(const std::vector<std::string>& args, const midiwriter::Bytes& midi,
                       const std::string& stdin_text = "");

// As run_on_bytes, with the run's settings starting from `preset`.
CliResult run_on_bytes(const Settings& preset, const std::vector<std::string>& args, const midiwriter::Bytes& midi);

// A fresh directory for one test's files, removed with everything in it.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Writes bytes to name in this directory and returns its path.
    std::string write(const std::string& name, const midiwriter::Bytes& bytes) const;

private:
    std::filesystem::path dir_;
};

std::string read_file(const std::string& path);

} // namespace fretscribe::testing
