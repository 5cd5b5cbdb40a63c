// The layering of the source tree: which folder's files may include headers
// of which other folders, and a check of every quoted include against it.
//
// The rules are text, one folder a line: the folder, a colon, and the folders
// its files may include from besides their own ("*" for any).  A file belongs
// to the longest rule folder its path starts with; so does an included
// header, named as it is included (from the tree's root).  Blank lines and
// text after "#" are passed over.
#pragma once

#include <filesystem>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zorv::tools {

struct LayerRules {
    // Folder -> the folders it may include from.
    std::map<std::string, std::set<std::string>> allowed;
    std::set<std::string> includesAnything;
};

// Reads the rules; a line that is not a rule is a problem of its own.
LayerRules ReadLayerRules(std::istream& in, std::vector<std::string>& problems);

// Checks every .h and .cpp file under the rule folders of `root`: each
// quoted include of a header of another rule folder must be allowed, and
// the folders must not include each other in a cycle (in the rules or in
// the files).  Returns one line per problem, naming the file, the line and
// the include; none when the tree keeps its layers.
std::vector<std::string> CheckLayers(const std::filesystem::path& root, const LayerRules& rules);

}  // namespace zorv::tools
