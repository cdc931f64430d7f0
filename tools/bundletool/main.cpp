// bundletool: packs the game's asset folders into bundle files, the manifest bundle "Android" and
// the catalogue "BundleStructure.json".
//
//   bundletool --source assets/bundles --out build/generated/bundles
//              --catalogue build/generated/resources [--extra NAME=FOLDER]...
//              [--art NAME=ARTFOLDER:GROUP,...]... [--remote NAME]...

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/bundletool/BundlePacker.h"

int main(int argc, char** argv) {
    bundletool::PackOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--source" && hasValue) {
            options.source = argv[++i];
        } else if (arg == "--out" && hasValue) {
            options.bundlesOut = argv[++i];
        } else if (arg == "--catalogue" && hasValue) {
            options.catalogueOut = argv[++i];
        } else if (arg == "--remote" && hasValue) {
            options.remote.insert(argv[++i]);
        } else if (arg == "--extra" && hasValue) {
            const std::string pair = argv[++i];
            const auto eq = pair.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "bundletool: --extra takes NAME=FOLDER, not %s\n", pair.c_str());
                return 2;
            }
            options.extra.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
        } else if (arg == "--art" && hasValue) {
            // NAME=FOLDER:GROUP,GROUP...
            const std::string spec = argv[++i];
            const auto eq = spec.find('=');
            const auto colon = spec.rfind(':');
            if (eq == std::string::npos || eq == 0 || colon == std::string::npos || colon < eq) {
                std::fprintf(stderr, "bundletool: --art takes NAME=FOLDER:GROUP,..., not %s\n", spec.c_str());
                return 2;
            }
            bundletool::ArtBundle art;
            art.name = spec.substr(0, eq);
            art.artFolder = spec.substr(eq + 1, colon - eq - 1);
            std::string groups = spec.substr(colon + 1);
            for (std::size_t start = 0; start <= groups.size();) {
                const auto comma = groups.find(',', start);
                const std::string g = groups.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (!g.empty()) art.groups.push_back(g);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            options.art.push_back(std::move(art));
        } else {
            std::fprintf(stderr,
                         "usage: bundletool --source DIR --out DIR --catalogue DIR [--extra NAME=DIR]... "
                         "[--art NAME=DIR:GROUP,...]... [--remote NAME]...\n");
            return 2;
        }
    }
    if (options.bundlesOut.empty() || options.catalogueOut.empty()) {
        std::fprintf(stderr, "bundletool: --out and --catalogue are required\n");
        return 2;
    }
    std::vector<bundletool::PackedBundle> packed;
    std::string error;
    if (!bundletool::Pack(options, &packed, &error)) {
        std::fprintf(stderr, "bundletool: %s\n", error.c_str());
        return 1;
    }
    std::printf("bundletool: %zu bundles packed into %s\n", packed.size(), options.bundlesOut.string().c_str());
    return 0;
}
