// A new build as a package brings it. A normal start leaves the file "started" in its working folder; "idle" waits
// two minutes, for a process that runs; the health check does what "health_check.txt" in the working folder says,
// one step a line, its fields apart by tabs:
//   marker TEXT       writes TEXT to the marker file
//   replace FROM TO   changes the first FROM of assets/config.json into TO
//   remove PATH       mkdir PATH
//   exit CODE         crash         hang
// It links nothing but the C++ runtime, so that its patch stays small on every system.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path CONFIG = "assets/config.json";

std::string read(const fs::path& path) {
    std::ifstream input(path, std::ios::binary);
    std::ostringstream content;
    content << input.rdbuf();
    return content.str();
}

void write(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (auto tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// A step that cannot be done ends the check with 3, which no test asks for.
int health_check(const fs::path& marker) {
    std::istringstream steps(read("health_check.txt"));
    for (std::string line; std::getline(steps, line);) {
        const std::vector<std::string> fields = fields_of(line);
        const std::string& step = fields[0];
        if (step == "marker" && fields.size() == 2) {
            write(marker, fields[1]);
        } else if (step == "replace" && fields.size() == 3) {
            std::string config = read(CONFIG);
            const auto at = config.find(fields[1]);
            if (fields[1].empty() || at == std::string::npos) return 3;
            write(CONFIG, config.replace(at, fields[1].size(), fields[2]));
        } else if (step == "remove" && fields.size() == 2) {
            if (!fs::remove(fields[1])) return 3;
        } else if (step == "mkdir" && fields.size() == 2) {
            fs::create_directories(fields[1]);
        } else if (step == "exit" && fields.size() == 2) {
            return std::stoi(fields[1]);
        } else if (step == "crash") {
            std::raise(SIGSEGV);
        } else if (step == "hang") {
            std::this_thread::sleep_for(120s);
        } else {
            std::cerr << "unknown step: " << line << '\n';
            return 3;
        }
    }
    return 0;
}

// Windows gives the arguments as the system's wide text, which keeps the Chinese of a path.
template <typename Char>
int run(int argc, Char** argv) {
    const std::vector<fs::path> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        write("started", "");
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "idle") {
        std::this_thread::sleep_for(120s);
        return 0;
    }
    if (arguments.size() == 2 && arguments[0] == "--internal-update-health-check") return health_check(arguments[1]);
    return 2;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    return run(argc, argv);
}
#else
int main(int argc, char** argv) {
    return run(argc, argv);
}
#endif
