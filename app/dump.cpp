// Dump writer: every object in hierarchy order with the inspector's view of its components.
#include "app/dump.h"

#include <fstream>
#include <sstream>

#include "app/output_paths.h"
#include "platform/core/inspect.h"
#include "platform/core/log.h"
#include "platform/core/store.h"

namespace gp::app {
namespace {

// Builds one JSON document from the engine's current state and writes it to a file. writeDump
// checks the path, takes the whole text from dumpJson and saves it; dumpJson reads the scene,
// objects, store and log, so the engine must still hold its scene and store. For each root it
// calls object, which appends that object and then calls itself for the children. The result is a
// flat list with parents ahead of their children, and one comma flag is shared by the whole walk.
void object(std::ostringstream& out, GameObject* o, bool& first) {
    if (!first) out << ",\n";
    first = false;
    Transform& t = o->transform();
    out << "    {\"path\": " << jsonQuote(o->path()) << ", \"name\": " << jsonQuote(o->name)
        << ", \"tag\": " << jsonQuote(o->tag)
        << ", \"activeSelf\": " << (o->activeSelf() ? "true" : "false")
        << ", \"activeInHierarchy\": " << (o->activeInHierarchy() ? "true" : "false")
        << ", \"persistent\": " << (o->persistent() ? "true" : "false")
        << ",\n     \"position\": " << fields::toJson(t.position())
        << ", \"eulerAngles\": " << fields::toJson(t.eulerAngles())
        << ", \"scale\": " << fields::toJson(t.lossyScale()) << ",\n     \"components\": [";
    bool firstComponent = true;
    for (auto& c : o->components()) {
        out << (firstComponent ? "\n" : ",\n");
        firstComponent = false;
        out << "      {\"type\": " << jsonQuote(c->typeName())
            << ", \"enabled\": " << (c->enabled() ? "true" : "false") << ", \"fields\": {";
        bool firstField = true;
        for (auto& [name, json] : listFields(*c)) {
            // The value goes in unquoted, so listFields must hand back finished JSON text.
            out << (firstField ? "" : ", ") << jsonQuote(name) << ": " << json;
            firstField = false;
        }
        out << "}}";
    }
    // With no components the flag is still true and the list closes on its own line as [].
    out << (firstComponent ? "]}" : "\n     ]}");
    for (int i = 0; i < t.childCount(); ++i) object(out, t.child(i)->gameObject(), first);
}

}  // namespace

std::string dumpJson(Engine& engine) {
    std::ostringstream out;
    out << "{\n  \"scene\": {\"name\": " << jsonQuote(engine.activeSceneName())
        << ", \"buildIndex\": " << engine.activeSceneIndex()
        << ", \"pack\": " << jsonQuote(engine.packName()) << "},\n";
    out << "  \"frame\": " << engine.frameCount() << ", \"time\": " << fields::toJson(engine.time())
        << ",\n  \"objects\": [\n";
    bool first = true;
    // Roots in creation order, each followed by its subtree in sibling order.
    for (GameObject* root : engine.roots()) object(out, root, first);
    out << "\n  ],\n  \"store\": {";
    bool firstKey = true;
    for (auto& [key, value] : engine.store().entries()) {
        // Values arrive as text, so a stored integer 5 appears as "5".
        out << (firstKey ? "" : ", ") << jsonQuote(key) << ": " << jsonQuote(value);
        firstKey = false;
    }
    out << "},\n  \"log\": [";
    bool firstLine = true;
    for (auto& line : Log::lines()) {
        // A level other than Error or Warning is written as "info".
        out << (firstLine ? "\n" : ",\n") << "    {\"level\": \""
            << (line.level == LogLevel::Error     ? "error"
                : line.level == LogLevel::Warning ? "warning"
                                                  : "info")
            << "\", \"text\": " << jsonQuote(line.text) << "}";
        firstLine = false;
    }
    out << (firstLine ? "]\n}\n" : "\n  ]\n}\n");
    return out.str();
}

bool writeDump(Engine& engine, const std::string& path) {
    // An empty reason means the path can be used; otherwise nothing is built or opened.
    if (std::string why = outputProblem(path); !why.empty()) {
        Log::error("cannot write the dump " + path + ": " + why);
        return false;
    }
    std::string text = dumpJson(engine);
    // Truncation replaces an earlier dump, and binary mode keeps each \n a single byte on every
    // platform.
    std::ofstream f(path, std::ios::trunc | std::ios::binary);
    if (f) f << text;
    if (!f) {
        Log::error("cannot write the dump " + path);
        return false;
    }
    return true;
}

}  // namespace gp::app
