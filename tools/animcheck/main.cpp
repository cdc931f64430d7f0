// animcheck: checks the animation tables and the window templates that name their schemas.
//
//   animcheck --tables assets/bundles/datas/gamedatas [--templates DIR]... [--default-schema ID]
//
// Exit 0 when the content is sound; 1 with one line per fault otherwise; 2 for a bad command line.

#include <CLI/CLI.hpp>

#include <cstdio>

#include "tools/animcheck/AnimCheck.h"

int main(int argc, char** argv) {
    CLI::App app{"Checks the animation tables and the window templates that use them"};
    animcheck::Options options;
    std::string tables;
    std::vector<std::string> templates;
    app.add_option("--tables", tables, "folder of the seven animation tables")->required();
    app.add_option("--templates", templates, "folders searched for window templates");
    app.add_option("--default-schema", options.defaultSchema, "schema of windows with UseDefaultAnimation");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    options.tables = tables;
    for (const std::string& t : templates) options.templates.emplace_back(t);
    const std::vector<std::string> faults = animcheck::Check(options);
    for (const std::string& f : faults) std::printf("animcheck: %s\n", f.c_str());
    if (!faults.empty()) {
        std::printf("animcheck: %zu faults\n", faults.size());
        return 1;
    }
    std::printf("animcheck: the animation content is sound\n");
    return 0;
}
