// cloud-cli: drives the cloud client from standard input, one command a line, and prints each
// callback's result and request state as one JSON line on standard output. It never prints a
// token or a password; the client's own log lines go to standard error.
//
//   cloud-cli --server URL [--app-id ID] [--kii --app-key KEY]
//
// Commands:
//   register NAME PASSWORD          login NAME PASSWORD          token login
//   refresh                         update KEY JSON
//   save BUCKET JSON                save BUCKET ID JSON (changes the fields of a record)
//   query BUCKET [FIELD OP VALUE] [sort FIELD asc|desc] [limit N]     (OP: eq ne gt ge lt le in prefix)
//   count BUCKET [FIELD OP VALUE]   call ENTRY [JSON]              delete BUCKET ID

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cloud/CloudBucket.h"
#include "cloud/CloudInitializing.h"
#include "cloud/CloudObject.h"
#include "cloud/CloudQuery.h"
#include "cloud/CloudServerCodeEntry.h"
#include "cloud/CloudUser.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/net/WebRequests.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/settings/WFProject.h"

namespace {

using J = engine::OrderedJson;

// Builds the one output line of a finished request. The state and the redacted result both arrive
// as text and are parsed again, so they become nested JSON in the line and not quoted strings.
void Print(const std::string& command, const CloudRequestState& state, const J& result) {
    J line;
    line["command"] = command;
    line["state"] = J::parse(state.ToJsonLine());
    // Replies can carry the file server's credentials: they are left out like in the logs.
    line["result"] = J::parse(CloudTool::RedactSecrets(result.dump()));
    // std::endl flushes, so a program driving this tool through a pipe gets each answer as soon as
    // it is known.
    std::cout << line.dump() << std::endl;
}

// Reports a command that gave no result. Such a line has "error" in place of "state" and "result",
// which is how a reader tells the two kinds apart.
void PrintError(const std::string& command, const std::string& message) {
    std::cout << J{{"command", command}, {"error", message}}.dump() << std::endl;
}

// Works on a copy, so erasing the password for the output leaves the user object's own data as it
// was. No user gives JSON null.
J UserSummary(const CloudUser::Ptr& user) {
    if (!user) return nullptr;
    J out = user->m_userData;
    out.erase("password");
    return out;
}

// Keeps two outcomes apart: null when the callback delivered no record list, and an empty array
// when the query ran and matched nothing.
J RecordsJson(const std::optional<CloudBucket::Records>& records) {
    if (!records) return nullptr;
    J list = J::array();
    for (const auto& r : *records) list.push_back(r->m_clientdata);
    return list;
}

// Reads a value the way a person types it: 12 becomes a number, true a boolean, and hello, which
// is not JSON, the text "hello". A text that looks like a number needs its quotes. The result is
// filled on both paths, so callers dereference it without a test.
std::optional<J> ParseValue(const std::string& text) {
    auto json = J::parse(text, nullptr, false);
    if (json.is_discarded()) return J(text);  // a bare word is a text
    return json;
}

// Turns one condition into a clause, choosing the overload by the JSON type of the value: "gt"
// with 5 compares as a 64-bit integer, with 5.5 as a double. A value that does not fit the
// operator throws, and the command loop in main prints the reason.
CloudClausePtr MakeClause(const std::string& field, const std::string& op, const J& value) {
    // Calls `make` with the value in its C++ type. Integers are tested first because is_number is
    // true for them too, which would turn them into doubles. Booleans fit none of the cases, so
    // "eq" and "ne" handle them before coming here and the ordering operators refuse them.
    auto number = [&](auto make) -> CloudClausePtr {
        if (value.is_number_integer()) return make(value.get<std::int64_t>());
        if (value.is_number()) return make(value.get<double>());
        if (value.is_string()) return make(CloudClause::Text(value.get<std::string>()));
        throw std::invalid_argument("the value must be a number or a text");
    };
    if (op == "eq") {
        if (value.is_boolean()) return CloudClause::Equals(field, value.get<bool>());
        return number([&](auto v) { return CloudClause::Equals(field, v); });
    }
    if (op == "ne") {
        if (value.is_boolean()) return CloudClause::NotEquals(field, value.get<bool>());
        return number([&](auto v) { return CloudClause::NotEquals(field, v); });
    }
    if (op == "gt") return number([&](auto v) { return CloudClause::GreaterThan(field, v); });
    if (op == "ge") return number([&](auto v) { return CloudClause::GreaterThanOrEqual(field, v); });
    if (op == "lt") return number([&](auto v) { return CloudClause::LessThan(field, v); });
    if (op == "le") return number([&](auto v) { return CloudClause::LessThanOrEqual(field, v); });
    if (op == "prefix") {
        if (!value.is_string()) throw std::invalid_argument("a prefix is a text");
        return CloudClause::StartsWith(field, value.get<std::string>());
    }
    if (op == "in") {
        if (!value.is_array()) throw std::invalid_argument("in takes a JSON array");
        std::vector<CloudClause::Text> texts;
        std::vector<std::int64_t> numbers;
        // Sorts the elements into one list for each kind. A fraction or a boolean throws here, and
        // a mix of texts and integers is refused after the loop, since a clause takes one list.
        for (const auto& v : value) {
            if (v.is_string()) texts.emplace_back(v.get<std::string>());
            else if (v.is_number_integer()) numbers.push_back(v.get<std::int64_t>());
            else throw std::invalid_argument("in takes texts or integers");
        }
        if (!texts.empty() && !numbers.empty()) throw std::invalid_argument("in takes one kind of value");
        // An empty array has no texts, so it becomes an integer clause with no values.
        return texts.empty() ? CloudClause::InWithLongValue(field, numbers) : CloudClause::InWithStringValue(field, texts);
    }
    throw std::invalid_argument("unknown operator " + op);
}

// "[FIELD OP VALUE] [sort FIELD asc|desc] [limit N]"
CloudQuery MakeQuery(const std::vector<std::string>& words, std::size_t from) {
    // Stays null when the words hold no condition, and the query is then built without one.
    CloudClausePtr clause;
    std::size_t i = from;
    // A condition needs three words, hence the look ahead to i + 2. In "query scores level ge 10
    // limit 5" reading starts at word 2, takes "level ge 10" and goes on at word 5. A field named
    // "sort" or "limit" cannot start a condition, because those words open the later parts.
    if (i + 2 < words.size() + 0 && words[i] != "sort" && words[i] != "limit") {
        clause = MakeClause(words[i], words[i + 1], *ParseValue(words[i + 2]));
        i += 3;
    }
    CloudQuery query(clause);
    // Sort and limit may come in either order. Each branch moves i past the words it used, so the
    // loop ends; a "sort" without its direction or a "limit" without its number reaches the last
    // branch and throws.
    while (i < words.size()) {
        if (words[i] == "sort" && i + 2 < words.size() + 0) {
            if (words[i + 2] == "desc")
                query.SortByDesc(words[i + 1]);
            else
                query.SortByAsc(words[i + 1]);
            i += 3;
        } else if (words[i] == "limit" && i + 1 < words.size()) {
            // std::stoi throws for a word that does not start with a number or is out of range;
            // main's loop catches that like the other input errors.
            query.SetLimit(std::stoi(words[i + 1]));
            i += 2;
        } else {
            throw std::invalid_argument("cannot read the query at \"" + words[i] + "\"");
        }
    }
    return query;
}

// Splits at blanks; the rest of the line after `keep` words stays one word (JSON values).
std::vector<std::string> Words(const std::string& line, std::size_t keep) {
    // With keep 2, the line update note {"a": 1} gives "update", "note" and {"a": 1}, blanks of
    // the JSON included. With keep 0 the line is split at every run of blanks.
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at >= line.size()) break;
        if (keep && words.size() == keep) {
            words.push_back(line.substr(at));
            break;
        }
        const std::size_t end = line.find(' ', at);
        words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? line.size() : end;
    }
    return words;
}

}  // namespace

// Runs one command at a time: a line starts a request, and the loop then pumps the web requests
// until the callback sets `done`. Output therefore comes in the order of the input. Bad options
// end with code 2 before any input is read; errors in a command do not change the exit code.
int main(int argc, char** argv) {
    CLI::App app{"Drives the cloud client from standard input", "cloud-cli"};
    std::string serverUrl, appId, appKey;
    bool kii = false;
    app.add_option("--server", serverUrl, "base URL of the cloud server")->required();
    app.add_option("--app-id", appId, "application id (default: the built-in project's)");
    app.add_option("--app-key", appKey, "application key of the Kii dialect");
    app.add_flag("--kii", kii, "speak the Kii dialect");
    // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help would be
    // reported as an error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "cloud-cli: %s\nusage: cloud-cli --server URL [--app-id ID] [--kii --app-key KEY]\n", e.what());
        return 2;
    }
    if (!CloudSettings::SetOverrideUrl(serverUrl)) {
        std::fprintf(stderr, "cloud-cli: --server must be an http or https URL\n");
        return 2;
    }
    engine::Log::SetSink([](engine::LogLevel, const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    engine::PlayerPrefs::OpenInMemory();
    // The application id is looked for in three places: the option, the current project, then the
    // project file. When none gives one the tool stops with code 2.
    if (appId.empty()) {
        if (const WFProject* project = MasterProjectSetting::GetCurrent()) appId = project->GetServerAppId();
    }
    if (appId.empty()) {
        // Without content folders there is no current project: the built-in one's file names it.
        std::ifstream in(HOLLOWTOP_PROJECT_FILE);
        // This form of parse does not throw. A file that cannot be read gives a discarded value,
        // which is no object, so control falls through to the message below.
        const engine::Json project = engine::Json::parse(in, nullptr, false);
        if (project.is_object() && project.contains("logicServerGPId") && project["logicServerGPId"].is_string())
            appId = project["logicServerGPId"].get<std::string>();
    }
    if (appId.empty()) {
        std::fprintf(stderr, "cloud-cli: no built-in project; give --app-id\n");
        return 2;
    }
    CloudInitializing::Init(nullptr, appId, "us");
    CloudInitializing* client = CloudInitializing::Instance();
    if (kii) {
        // Init is not told the dialect, so type, URL and key are set on the client afterwards,
        // before the first command can use them.
        client->ServerType = CloudServerType::Kii;
        client->Url = client->GetUrlByServerType(CloudServerType::Kii);
        client->AppKey = appKey;
    }

    // The account that "refresh" and "update" act on. A login replaces it only when the callback
    // delivers a user, so a failed login leaves the earlier account in place.
    CloudUser::Ptr user = CloudUser::Create();
    std::string line;
    while (std::getline(std::cin, line)) {
        // Input with CRLF line ends would otherwise leave a '\r' on the last word, such as a
        // password or an id.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto head = Words(line, 0);
        // Blank lines and lines starting with '#' give no output line, so a script of commands can
        // carry notes.
        if (head.empty() || head[0].starts_with("#")) continue;
        std::string command = head[0];
        if (command == "token" && head.size() > 1 && head[1] == "login") command = "token login";
        bool done = false;
        // Makes the common end of every command's callback: print the line, then set `done` to
        // release the wait loop. The name is captured by value because the inner lambda is called
        // after `finish` has returned.
        auto finish = [&](const std::string& name) {
            return [&, name](const CloudRequestState& state, const J& result) {
                Print(name, state, result);
                done = true;
            };
        };
        try {
            if (command == "register" || command == "login") {
                auto w = Words(line, 0);
                if (w.size() != 3) throw std::invalid_argument(command + " NAME PASSWORD");
                // A new object for each attempt keeps the current `user` untouched until the login
                // has succeeded. Registering does not switch accounts at all; a login has to
                // follow.
                auto fresh = CloudUser::Create();
                fresh->SetAccount(w[1]);
                fresh->SetPassward(w[2]);
                if (command == "register") {
                    fresh->Register([report = finish(command)](const CloudRequestState& s) { report(s, nullptr); });
                } else {
                    fresh->Login([&, report = finish(command)](const CloudUser::Ptr& u, const CloudRequestState& s) {
                        if (u) user = u;
                        report(s, UserSummary(u));
                    });
                }
            } else if (command == "token login") {
                client->DetectToken();
                auto fresh = CloudUser::Create();
                fresh->LoginWithToken([&, report = finish(command)](const CloudUser::Ptr& u, const CloudRequestState& s) {
                    if (u) user = u;
                    report(s, UserSummary(u));
                });
            } else if (command == "refresh") {
                user->Refresh([report = finish(command)](const CloudUser::Ptr& u, const CloudRequestState& s) {
                    report(s, UserSummary(u));
                });
            } else if (command == "update") {
                auto w = Words(line, 2);
                if (w.size() != 3) throw std::invalid_argument("update KEY JSON");
                user->SetItem(w[1], *ParseValue(w[2]));
                user->Update([report = finish(command)](const CloudUser::Ptr& u, const CloudRequestState& s) {
                    report(s, UserSummary(u));
                });
            } else if (command == "save") {
                auto w = Words(line, 2);
                if (w.size() < 3) throw std::invalid_argument("save BUCKET [ID] JSON");
                auto bucket = CloudBucket::Create(w[1], BucketScope::Application);
                auto record = bucket->CreateNewObj();
                std::string fieldsText = w[2];
                // Splits an optional id from the JSON: r1 {"a": 1} gives "r1" and {"a": 1}. The
                // test for a leading '{' is needed because fields without an id can contain a
                // blank too, and {"a": 1} would be cut in two at it.
                auto idAndRest = Words(w[2], 1);
                if (!w[2].starts_with("{") && idAndRest.size() == 2) {
                    record->SetItem("_id", idAndRest[0]);
                    // The record as stored, so only the given fields differ.
                    fieldsText = idAndRest[1];
                }
                auto fields = J::parse(fieldsText, nullptr, false);
                if (!fields.is_object()) throw std::invalid_argument("the fields must be a JSON object");
                // Holds the record and the fields by value, since with an id it runs later, from
                // the callback of Refresh, when this block has been left.
                auto save = [record, fields, report = finish(command)]() {
                    for (auto it = fields.begin(); it != fields.end(); ++it) record->SetItem(it.key(), it.value());
                    record->Save([report](const CloudObject::Ptr& r, const CloudRequestState& s) {
                        report(s, r ? r->m_clientdata : J(nullptr));
                    });
                };
                // A new record has no id and is saved at once. With an id the stored record is
                // fetched first and the fields are laid over it; if that fetch gives no record,
                // its state is reported and nothing is saved.
                if (record->Id().empty()) {
                    save();
                } else {
                    record->Refresh([save, report = finish(command)](const CloudObject::Ptr& r, const CloudRequestState& s) {
                        if (r)
                            save();
                        else
                            report(s, nullptr);
                    });
                }
            } else if (command == "query" || command == "count") {
                auto w = Words(line, 0);
                if (w.size() < 2) throw std::invalid_argument(command + " BUCKET ...");
                auto bucket = CloudBucket::Create(w[1], BucketScope::Application);
                CloudQuery query = MakeQuery(w, 2);
                if (command == "query") {
                    bucket->Query(&query, [report = finish(command)](const std::optional<CloudBucket::Records>& r,
                                                                     const CloudRequestState& s) { report(s, RecordsJson(r)); });
                } else {
                    bucket->Count(&query, [report = finish(command)](std::int32_t n, const CloudRequestState& s) {
                        report(s, J(n));
                    });
                }
            } else if (command == "call") {
                auto w = Words(line, 2);
                if (w.size() < 2) throw std::invalid_argument("call ENTRY [JSON]");
                std::optional<J> params;
                if (w.size() == 3) {
                    params = J::parse(w[2], nullptr, false);
                    // Text that does not parse gives a discarded value, which is not an object
                    // either, so this one test refuses both bad JSON and JSON of another type.
                    // Without a third word `params` stays empty.
                    if (!params->is_object()) throw std::invalid_argument("the parameters must be a JSON object");
                }
                CloudServerCodeEntry().Execute(w[1], params,
                                               [report = finish(command)](const std::optional<J>& r, const CloudRequestState& s) {
                                                   report(s, r ? *r : J(nullptr));
                                               });
            } else if (command == "delete") {
                auto w = Words(line, 0);
                if (w.size() != 3) throw std::invalid_argument("delete BUCKET ID");
                auto record = CloudBucket::Create(w[1], BucketScope::Application)->CreateNewObj();
                record->SetItem("_id", w[2]);
                record->Delete([report = finish(command)](const CloudObject::Ptr& r, const CloudRequestState& s) {
                    // The result is true when the callback delivers a record and false otherwise;
                    // the state carries the reason.
                    report(s, J(r != nullptr));
                });
            } else {
                throw std::invalid_argument("unknown command \"" + command + "\"");
            }
        } catch (const std::exception& e) {
            // A bad command costs only its own line. The `continue` skips the wait below, which
            // would otherwise run its full time because no callback is left to set `done`.
            PrintError(command, e.what());
            continue;
        }
        // The steady clock keeps the deadline in place when the system time is changed. Saving
        // with an id makes two requests, the fetch and the save, and both share these 120 seconds,
        // since only the final report sets `done`.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            engine::WebRequests::WaitForResult(std::chrono::milliseconds(20));
            engine::WebRequests::Pump();
        }
        // Running out of time is reported like any other error, and the tool goes on to the next
        // line.
        if (!done) PrintError(command, "no answer");
    }
    engine::WebRequests::Shutdown();
    return 0;
}
