// The problem-file reference, docs/problem-files.md, shows problems that must load, errors that must be the
// ones the program prints, and fragments that must come from its problems. Each of its marked blocks is a
// case here, so that the page cannot drift from the loader. Its problems and includes are shipped, so that
// the page's commands run them by name: each must be, to the byte, the file of its name in assets/problems/
// and in the bundle's Resources folder.
#include "Camera.h"

#include "G3D/Any.h"

#include "ScratchDirectory.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

const char* const kPage = ORVANE_SOURCE_DIR "/docs/problem-files.md";
const std::string kShipped = ORVANE_SOURCE_DIR "/assets/problems/";
const std::string kBundled = ORVANE_BINARY_DIR "/OrvaneOgreDemo.app/Contents/Resources/";

// A fenced block of the page: its info string (the words after the opening fence) and its lines.
struct Fence {
    std::vector<std::string> info;
    std::vector<std::string> lines;
    int line = 0;
};

enum class Role { Problem, Include, Error, Fragment, PageFault };

struct PageCase {
    std::string name;
    Role role;
    // The block's file name (problem, error), its text (fragment), or what is wrong with the page.
    std::string subject;
    // For an error: the line the program prints.
    std::string expected;
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

std::vector<Fence> pageFences() {
    std::ifstream in(kPage);
    std::vector<Fence> found;
    Fence* open = nullptr;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.rfind("```", 0) != 0) {
            if (open) {
                open->lines.push_back(line);
            }
        } else if (open) {
            open = nullptr;
        } else {
            found.push_back(Fence{words(line.substr(3)), {}, number});
            open = &found.back();
        }
    }
    return found;
}

// Letters and digits of a file name, the rest as underscores: a test name.
std::string caseName(const std::string& file) {
    std::string name = file;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) {
        text += l + "\n";
    }
    return text;
}

// Every block fenced as ```any ...: problems, errors with the ```text block after them, fragments.
// Includes are written beside every problem; their own case checks that they are shipped.
std::vector<PageCase> pageCases() {
    const std::vector<Fence> all = pageFences();
    std::vector<PageCase> cases;
    auto fault = [&](int line, const std::string& what) {
        cases.push_back({"PageFault_line_" + std::to_string(line), Role::PageFault, what, ""});
    };
    if (!std::ifstream(kPage)) {
        fault(0, std::string("cannot read ") + kPage);
    }
    std::set<std::string> files;
    for (size_t i = 0; i < all.size(); ++i) {
        const Fence& f = all[i];
        if (f.info.empty() || f.info[0] != "any") {
            continue;
        }
        const std::string role = f.info.size() > 1 ? f.info[1] : "";
        // Two blocks of one name would overwrite each other's file and give two cases one name.
        if (f.info.size() == 3 && !files.insert(f.info[2]).second) {
            fault(f.line, "a second block named " + f.info[2]);
            continue;
        }
        if (role == "fragment" && f.info.size() == 2) {
            cases.push_back({"fragment_line_" + std::to_string(f.line), Role::Fragment, joined(f.lines), ""});
        } else if (role == "include" && f.info.size() == 3) {
            cases.push_back({caseName(f.info[2]), Role::Include, f.info[2], ""});
        } else if (role == "problem" && f.info.size() == 3) {
            cases.push_back({caseName(f.info[2]), Role::Problem, f.info[2], ""});
        } else if (role == "error" && f.info.size() == 3) {
            const bool quoted = i + 1 < all.size() && all[i + 1].info == std::vector<std::string>{"text"} &&
                                all[i + 1].lines.size() == 1;
            if (!quoted) {
                fault(f.line,
                      "the error block " + f.info[2] + " is not followed by a ```text block of one line");
                continue;
            }
            cases.push_back({caseName(f.info[2]), Role::Error, f.info[2], all[i + 1].lines[0]});
        } else {
            fault(f.line,
                  "an ```any block is marked neither \"problem NAME\", \"error NAME\", \"include NAME\" "
                  "nor \"fragment\"");
        }
    }
    return cases;
}

class ProblemFilesPage : public testing::TestWithParam<PageCase> {
protected:
    // Writes every problem, error and include block of the page under its name, as files of the
    // Resources folder would lie, and returns the folder.
    static std::string writeFiles(const orvane_test::ScratchDirectory& folder) {
        for (const Fence& f : pageFences()) {
            if (f.info.size() == 3 && f.info[0] == "any") {
                folder.WriteFile(f.info[2], joined(f.lines));
            }
        }
        return folder.Path() + "/";
    }

    // What the program does with a problem file: read it, then load it into a camera.
    static void load(const std::string& path) {
        G3D::Any problem;
        problem.load(path);
        auto camera = std::make_shared<Orvane::Camera>();
        camera->load(problem);
    }

    // The line the program prints for an exception that ends the run, with the file names as they are
    // for files in the Resources folder named by their bare names.
    static std::string printed(const std::exception& e, const std::string& folder) {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> type(
            abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
        std::string what = e.what();
        for (size_t at; (at = what.find(folder)) != std::string::npos;) {
            what.erase(at, folder.size());
        }
        return "The run failed: " + std::string(status == 0 ? type.get() : typeid(e).name()) + ": " + what;
    }

    // The page's block of that name, as the test writes it.
    static std::string blockText(const std::string& name) {
        for (const Fence& f : pageFences()) {
            if (f.info.size() == 3 && f.info[0] == "any" && f.info[2] == name) {
                return joined(f.lines);
            }
        }
        return "";
    }

    static void expectShipped(const std::string& name) {
        const std::string block = blockText(name);
        for (const std::string& folder : {kShipped, kBundled}) {
            std::ifstream in(folder + name, std::ios::binary);
            std::ostringstream file;
            file << in.rdbuf();
            EXPECT_TRUE(in.is_open()) << "the page's " << name << " is not shipped: no " << folder << name;
            EXPECT_EQ(file.str(), block) << folder << name << " differs from the page's block";
        }
    }

    // The fragment's lines, without their indentation, in a row of one of the page's problems.
    static bool inSomeProblem(const std::string& fragment) {
        auto trimmed = [](const std::string& text) {
            std::vector<std::string> out;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);) {
                const size_t start = line.find_first_not_of(' ');
                out.push_back(start == std::string::npos ? "" : line.substr(start));
            }
            return out;
        };
        const std::vector<std::string> wanted = trimmed(fragment);
        for (const Fence& f : pageFences()) {
            if (f.info.size() != 3 || f.info[0] != "any" || f.info[1] != "problem") {
                continue;
            }
            const std::vector<std::string> problem = trimmed(joined(f.lines));
            for (size_t at = 0; at + wanted.size() <= problem.size(); ++at) {
                if (std::equal(wanted.begin(), wanted.end(), problem.begin() + at)) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_P(ProblemFilesPage, ExampleIsWhatTheLoaderDoes) {
    const PageCase& c = GetParam();
    switch (c.role) {
    case Role::PageFault:
        FAIL() << c.subject;
    case Role::Fragment:
        EXPECT_TRUE(inSomeProblem(c.subject)) << "a fragment that no problem on the page holds:\n"
                                              << c.subject;
        return;
    case Role::Problem: {
        orvane_test::ScratchDirectory resources;
        const std::string folder = writeFiles(resources);
        try {
            load(folder + c.subject);
        } catch (const std::exception& e) {
            ADD_FAILURE() << printed(e, folder);
        }
        expectShipped(c.subject);
        return;
    }
    case Role::Include:
        expectShipped(c.subject);
        return;
    case Role::Error: {
        orvane_test::ScratchDirectory resources;
        const std::string folder = writeFiles(resources);
        try {
            load(folder + c.subject);
            ADD_FAILURE() << "loaded without error";
        } catch (const std::exception& e) {
            EXPECT_EQ(printed(e, folder), c.expected);
        }
        return;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Docs, ProblemFilesPage, testing::ValuesIn(pageCases()), orvane_test::CaseName());

} // namespace
