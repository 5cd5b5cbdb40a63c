/*
 * Checks that source files include only from the folders their layer rules allow. ReadLayerRules
 * turns "folder: allowed folders" lines into LayerRules and collects problems instead of stopping.
 * CheckLayers checks the rules for a cycle, then scans every .h and .cpp file under each rule
 * folder. It maps each quoted include to the innermost rule folder it lies in and reports includes
 * the file's folder may not make. The includes actually made form a second graph, also checked for
 * a cycle; all findings come back as message strings.
 */
#include "tools/layer_check.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace zorv::tools {

namespace fs = std::filesystem;

namespace {

std::string Trimmed(const std::string& text) {
    // Only spaces, tabs and CR count as blank; "  a b \r" becomes "a b", and an all-blank line
    // becomes empty.
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// The rule folder that `path` (relative, with "/") lies in, or empty.
std::string FolderOf(const std::string& path, const LayerRules& rules) {
    // Picks the longest rule folder that is a proper prefix followed by '/'. With rules for tools
    // and tools/jet, "tools/jet/x.h" belongs to tools/jet; a path equal to a folder matches
    // nothing.
    std::string best;
    for (const auto& [folder, allowed] : rules.allowed) {
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/' && folder.size() > best.size()) {
            best = folder;
        }
    }
    return best;
}

// The header a line includes with quotes, or empty.
std::string QuotedInclude(const std::string& line) {
    // The first word must start with '#', so both "#include" and "# include" are accepted. An
    // angle-bracket include has no quotes and gives empty.
    std::istringstream words(line);
    std::string hash;
    std::string directive;
    if (!(words >> hash)) {
        return {};
    }
    if (hash == "#") {
        words >> directive;
    } else if (hash.rfind("#", 0) == 0) {
        directive = hash.substr(1);
    }
    if (directive != "include") {
        return {};
    }
    // Takes the text between the first two double quotes on the line.
    const auto open = line.find('"');
    const auto close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) {
        return {};
    }
    return line.substr(open + 1, close - open - 1);
}

// A cycle among `edges` as "a -> b -> a", or empty.
std::string FindCycle(const std::map<std::string, std::set<std::string>>& edges) {
    // operator[] makes unseen folders 0, meaning not visited yet.
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::string cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        if (const auto found = edges.find(folder); found != edges.end()) {
            for (const auto& next : found->second) {
                // Reaching a folder still on the path closes a cycle. Path a, b, c with an edge c
                // -> a gives "a -> b -> c -> a", and a folder listing itself gives "a -> a".
                if (state[next] == 1) {
                    const auto start = std::find(path.begin(), path.end(), next);
                    for (auto it = start; it != path.end(); ++it) {
                        cycle += *it + " -> ";
                    }
                    cycle += next;
                    return true;
                }
                if (state[next] == 0 && visit(next)) {
                    return true;
                }
            }
        }
        path.pop_back();
        state[folder] = 2;
        return false;
    };
    // The map's sorted order makes the reported cycle the same on every run; only the first one
    // found is returned.
    for (const auto& [folder, targets] : edges) {
        if (state[folder] == 0 && visit(folder)) {
            return cycle;
        }
    }
    return {};
}

}  // namespace

LayerRules ReadLayerRules(std::istream& in, std::vector<std::string>& problems) {
    LayerRules rules;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A '#' starts a comment anywhere on a line. Blank lines are still counted, so the numbers
        // in messages match the file.
        line = Trimmed(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        const auto colon = line.find(':');
        const auto folder = Trimmed(line.substr(0, colon));
        if (colon == std::string::npos || folder.empty()) {
            problems.push_back("rules line " + std::to_string(number) +
                               ": not of the form \"folder: folders it may include from\"");
            continue;
        }
        // The entry is made even when nothing follows the colon, so such a folder still has a
        // rule. Repeated lines for one folder merge.
        auto& allowed = rules.allowed[folder];
        std::istringstream words(line.substr(colon + 1));
        std::string word;
        while (words >> word) {
            // "*" exempts the folder's files from checking, though its other words are still kept.
            if (word == "*") {
                rules.includesAnything.insert(folder);
            } else {
                allowed.insert(word);
            }
        }
    }
    // Runs after all lines are read, so a rule may name a folder defined further down.
    for (const auto& [folder, allowed] : rules.allowed) {
        for (const auto& other : allowed) {
            if (rules.allowed.count(other) == 0) {
                problems.push_back("rules: " + folder + " may include from " + other +
                                   ", which has no rule");
            }
        }
    }
    return rules;
}

std::vector<std::string> CheckLayers(const fs::path& root, const LayerRules& rules) {
    std::vector<std::string> problems;
    if (const auto cycle = FindCycle(rules.allowed); !cycle.empty()) {
        problems.push_back("rules: the folders may include each other in a cycle: " + cycle);
    }
    std::map<std::string, std::set<std::string>> used;
    std::vector<fs::path> files;
    for (const auto& [folder, allowed] : rules.allowed) {
        std::error_code ec;
        // With the error_code, a missing folder contributes no files rather than throwing.
        for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            const auto extension = it->path().extension();
            if (it->is_regular_file() && (extension == ".h" || extension == ".cpp")) {
                files.push_back(it->path());
            }
        }
    }
    // Nested rule folders list the same files twice, so duplicates are removed; the sort also
    // fixes the order of messages.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    for (const auto& file : files) {
        const auto relative = file.lexically_relative(root).generic_string();
        const auto folder = FolderOf(relative, rules);
        // Files in a "*" folder, or in no rule folder, are not read.
        if (folder.empty() || rules.includesAnything.count(folder) != 0) {
            continue;
        }
        std::ifstream in(file);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const auto header = QuotedInclude(line);
            if (header.empty()) {
                continue;
            }
            // The include is matched as written, relative to the root. Includes inside the file's
            // own folder or outside every rule folder are ignored.
            const auto target = FolderOf(header, rules);
            if (target.empty() || target == folder) {
                continue;
            }
            // Recorded even when disallowed, so the cycle check below sees every include actually
            // made.
            used[folder].insert(target);
            if (rules.allowed.at(folder).count(target) == 0) {
                problems.push_back(relative + ":" + std::to_string(number) + ": includes \"" +
                                   header + "\", but " + folder + " may not include from " +
                                   target);
            }
        }
    }
    if (const auto cycle = FindCycle(used); !cycle.empty()) {
        problems.push_back("the folders include each other in a cycle: " + cycle);
    }
    return problems;
}

}  // namespace zorv::tools
