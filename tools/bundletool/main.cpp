// bundletool: packs the game's asset folders into bundle files, the manifest bundle "Android" and
// the catalogue "BundleStructure.json".
//
//   bundletool --source assets/bundles --out build/generated/bundles
//              --catalogue build/generated/resources [--extra NAME=FOLDER]...
//              [--art NAME=ARTFOLDER:GROUP,...[@ATLAS]]... [--remote NAME]...

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tools/bundletool/BundlePacker.h"

// Collects the command line into one PackOptions value and hands it to Pack in a single call. A
// status from commandline::Parse ends the run before any packing starts; after that the exit code
// is 1 with Pack's reason on standard error, or 0 with the number of packed bundles on standard
// output.
int main(int argc, char** argv) {
    bundletool::PackOptions options;
    CLI::App app("Packs asset folders into bundle files, the manifest bundle and the bundle catalogue.", "bundletool");
    std::string source, bundlesOut, catalogueOut;
    std::vector<std::string> extra, art, remote;
    app.add_option("--source", source, "the folder of bundle folders")->type_name("DIR");
    app.add_option("--out", bundlesOut, "where the bundle files and the manifest bundle go")
        ->type_name("DIR")
        ->required()
        ->check(commandline::NotEmpty("a folder"));
    app.add_option("--catalogue", catalogueOut, "where BundleStructure.json goes")
        ->type_name("DIR")
        ->required()
        ->check(commandline::NotEmpty("a folder"));
    // CLI11 lets a vector option swallow every value that follows it. Turning extra arguments off
    // makes each --extra take one value, so further bundles need the option again; --art and
    // --remote work the same way.
    app.add_option("--extra", extra, "a further bundle NAME packed from FOLDER")
        ->type_name("NAME=FOLDER")
        ->allow_extra_args(false)
        ->check(commandline::Check(
            [](const std::string& pair) {
                const auto eq = pair.find('=');
                // An '=' at index 0 would leave the bundle without a name, so "=assets" is
                // refused. The loop that fills options.extra counts on this check, because it cuts
                // at eq without testing for npos.
                return eq != std::string::npos && eq != 0;
            },
            "takes NAME=FOLDER"));
    app.add_option("--art", art,
                   "a further bundle NAME packed as one atlas (named ATLAS, else after NAME) from the art generator's "
                   "GROUPs in ARTFOLDER")
        ->type_name("NAME=ARTFOLDER:GROUP,...[@ATLAS]")
        ->allow_extra_args(false)
        ->check(commandline::Check(
            [](const std::string& artValue) {
                const auto eq = artValue.find('=');
                // The last colon ends the folder, so the folder may hold colons itself:
                // "ui=C:/art:icons" splits into the folder "C:/art" and the group "icons".
                // Requiring colon > eq keeps the length colon - eq - 1 used below from wrapping
                // around.
                const auto colon = artValue.rfind(':');
                return eq != std::string::npos && eq != 0 && colon != std::string::npos && colon > eq;
            },
            "takes NAME=ARTFOLDER:GROUP,..."));
    app.add_option("--remote", remote, "a bundle the package does not carry")->type_name("NAME")->allow_extra_args(false);
    if (const auto status = commandline::Parse(app, argc, argv, 2)) return *status;
    options.source = source;
    options.bundlesOut = bundlesOut;
    options.catalogueOut = catalogueOut;
    options.remote.insert(remote.begin(), remote.end());
    for (const std::string& pair : extra) {
        const auto eq = pair.find('=');
        options.extra.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
    }
    for (const std::string& artValue : art) {
        // One --art value: NAME=FOLDER:GROUP,GROUP...[@ATLAS]
        const auto eq = artValue.find('=');
        const auto colon = artValue.rfind(':');
        bundletool::ArtBundle bundle;
        bundle.name = artValue.substr(0, eq);
        // For "ui/common=art:ui,icons@main" eq is 9 and colon is 13, so the folder is the 3
        // characters "art" and the rest is "ui,icons@main".
        bundle.artFolder = artValue.substr(eq + 1, colon - eq - 1);
        std::string groups = artValue.substr(colon + 1);
        // The atlas name is cut off before the groups are split, or it would stay glued to the
        // last group. Without an '@' the atlas stays empty, which stands for the bundle's last
        // path part.
        if (const auto at = groups.find('@'); at != std::string::npos) {
            bundle.atlas = groups.substr(at + 1);
            groups.resize(at);
        }
        // Empty pieces are dropped, so "ui,,icons," gives two groups. After a trailing comma start
        // equals the size, where substr still returns an empty text.
        for (std::size_t start = 0; start <= groups.size();) {
            const auto comma = groups.find(',', start);
            const std::string g = groups.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!g.empty()) bundle.groups.push_back(g);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        options.art.push_back(std::move(bundle));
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
