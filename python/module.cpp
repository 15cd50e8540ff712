// The program as a Python extension module: one whole run over MIDI bytes
// held in memory, the output handed back as bytes. The package around it
// (fretscribe/__init__.py) builds the command lines and reads the results.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/tab.h"

namespace py = pybind11;

namespace {

// Runs the program on args (the words after its name) with the MIDI file
// they name read from data, or from the disk when data is None. Returns the
// exit status the command line would give and everything the run wrote.
// The pause of -w reads an empty input, so it never waits for a key.
py::tuple run(const std::optional<py::bytes>& data, const std::vector<std::string>& args)
{
    std::vector<std::string> words{"fretscribe"};
    words.insert(words.end(), args.begin(), args.end());
    std::optional<std::span<const std::uint8_t>> midi;
    if (data) {
        // The bytes object is immutable and held by the caller for the whole
        // call, so its buffer may be read without the interpreter's lock.
        const std::string_view bytes(*data);
        midi = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::string output;
    int status = 0;
    {
        // A run touches no Python object: other threads go on meanwhile.
        const py::gil_scoped_release release;
        const fretscribe::Terminal terminal{nullptr, &output, nullptr, std::string_view(), midi};
        status = fretscribe::run_fretscribe(words, terminal) & 0xff;
    }
    return py::make_tuple(status, py::bytes(output));
}

} // namespace

PYBIND11_MODULE(_fretscribe, module)
{
    module.doc() = "One whole run of fretscribe over bytes in memory.";
    module.def("run", &run, py::arg("data"), py::arg("args"),
               "run(data, args) -> (status, output): the program on args, the file they name read from data "
               "(bytes, or None to read it from the disk).");
}
