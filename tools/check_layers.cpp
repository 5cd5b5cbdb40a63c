// check_layers RULES ROOT: checks the source tree at ROOT against the layer
// rules in RULES (see layer_check.h); prints each problem and exits 1 when
// there is one.
#include <fstream>
#include <iostream>

#include "tools/layer_check.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: check_layers RULES ROOT\n";
        return 1;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "check_layers: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::vector<std::string> problems;
    const auto rules = zorv::tools::ReadLayerRules(in, problems);
    for (const auto& problem : zorv::tools::CheckLayers(argv[2], rules)) {
        problems.push_back(problem);
    }
    for (const auto& problem : problems) {
        std::cerr << problem << '\n';
    }
    return problems.empty() ? 0 : 1;
}
