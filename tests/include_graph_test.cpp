// The layering of the source tree, read from its #include lines: every
// include points down, from the driver at the top through the printer and
// the documents, the score, the techniques, the fingering, the reader and
// the music store to the ground floor every folder uses. No file reaches
// itself through its includes, and the documents' files reach none of the
// text printer's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Graph = std::map<std::string, std::set<std::string>>; // file -> the project files it includes

// Which folders each folder may include from, besides itself.
const std::map<std::string, std::set<std::string>> allowed{
    {"driver", {"export", "score", "technique", "tablature", "fingering", "midi", "music", "base"}},
    {"export", {"score", "technique", "fingering", "music", "base"}},
    {"score", {"technique", "fingering", "music", "base"}},
    {"technique", {"fingering", "music", "base"}},
    {"tablature", {"fingering", "music", "base"}},
    {"fingering", {"music", "base"}},
    {"midi", {"music", "base"}},
    {"music", {"base"}},
    {"base", {}},
    // The web module's entry, a shell like main: the run's function alone.
    {"web", {"driver"}},
};

// Files that must not reach a folder through their includes, whatever the
// layering allows: the documents are placed by the fingering and written by
// their writers, never through the text printer's files.
struct KeptApart {
    std::string files; // those whose path starts so
    std::string folder;
};
const std::vector<KeptApart> kept_apart{
    {"driver/document", "tablature/"},
    {"export/", "tablature/"},
    {"score/", "tablature/"},
};

std::string folder_of(const std::string& file) { return file.substr(0, file.find('/')); }

bool starts_with(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The file a line such as `#include "midi/rbyte.h"` names, or "" for any other line.
std::string quoted_include(const std::string& line)
{
    const std::string directive = "#include \"";
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, directive.size(), directive) != 0) return "";
    const std::size_t name = start + directive.size();
    const std::size_t end = line.find('"', name);
    return end == std::string::npos ? "" : line.substr(name, end - name);
}

Graph read_graph(const std::filesystem::path& root)
{
    Graph graph;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string file = std::filesystem::relative(entry.path(), root).generic_string();
        auto& includes = graph[file];
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (const std::string included = quoted_include(line); !included.empty()) includes.insert(included);
        }
    }
    return graph;
}

// Every file `from` reaches through its includes, itself only through a cycle.
std::set<std::string> reached_from(const Graph& graph, const std::string& from)
{
    std::set<std::string> reached;
    std::vector<std::string> todo{from};
    while (!todo.empty()) {
        const std::string file = todo.back();
        todo.pop_back();
        const auto it = graph.find(file);
        if (it == graph.end()) continue;
        for (const std::string& next : it->second) {
            if (reached.insert(next).second) todo.push_back(next);
        }
    }
    return reached;
}

// One line per fault: an include the layering forbids, a cycle, or a file
// kept apart from a folder that reaches it.
std::vector<std::string> layering_faults(const Graph& graph)
{
    std::vector<std::string> faults;
    for (const auto& [file, includes] : graph) {
        const std::string from = folder_of(file);
        for (const std::string& included : includes) {
            if (graph.count(included) == 0) continue; // a system or outside header
            const std::string to = folder_of(included);
            if (to == from || allowed.at(from).count(to) != 0) continue;
            faults.push_back(file + " includes " + included);
        }
        const std::set<std::string> reached = reached_from(graph, file);
        if (reached.count(file) != 0) faults.push_back(file + " reaches itself");
        for (const KeptApart& apart : kept_apart) {
            if (!starts_with(file, apart.files)) continue;
            for (const std::string& other : reached) {
                if (graph.count(other) != 0 && starts_with(other, apart.folder))
                    faults.push_back(file + " reaches " + other);
            }
        }
    }
    return faults;
}

TEST(IncludeGraph, SourceTreeIsLayered)
{
    const Graph graph = read_graph(FRETSCRIBE_SOURCE_DIR);
    ASSERT_GT(graph.count("driver/globals.h"), 0U) << "the tree was not found at " << FRETSCRIBE_SOURCE_DIR;
    EXPECT_EQ(layering_faults(graph), std::vector<std::string>{});
}

TEST(IncludeGraph, FaultsAreFound)
{
    const Graph graph{
        {"base/console.h", {}},
        {"driver/globals.h", {"base/console.h", "midi/reader.h", "driver/printer.h"}},
        {"driver/printer.h", {"tablature/line.h"}},
        {"driver/tab.cpp", {"driver/printer.h", "tablature/line.h"}},
        {"driver/document.cpp", {"driver/globals.h"}},
        {"export/writer.h", {"fingering/hand.h"}},
        {"midi/reader.h", {"base/console.h", "music/store.h"}},
        {"midi/events.h", {"driver/globals.h", "tablature/line.h"}},
        {"music/store.h", {"music/cycle.h", "fingering/hand.h"}},
        {"music/cycle.h", {"music/store.h"}},
        {"fingering/hand.h", {"tablature/line.h"}},
        {"tablature/line.h", {}},
    };
    EXPECT_EQ(layering_faults(graph), (std::vector<std::string>{
                                          "driver/document.cpp reaches tablature/line.h",
                                          "export/writer.h reaches tablature/line.h",
                                          "fingering/hand.h includes tablature/line.h",
                                          "midi/events.h includes driver/globals.h",
                                          "midi/events.h includes tablature/line.h",
                                          "music/cycle.h reaches itself",
                                          "music/store.h includes fingering/hand.h",
                                          "music/store.h reaches itself",
                                      }));
}

} // namespace
