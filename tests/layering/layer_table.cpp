#include "tests/layering/layer_table.h"

#include <algorithm>

namespace layering {
namespace {

// The system is what runs at the post; the programs outside it (the driver and its
// stand-ins, tools, benchmarks, these tests) may use any of it.
enum class Side { System, Outside };

struct Layer {
    std::string_view folder;
    Side side;
    // The other layers it may include. An outside program may include every system layer
    // as well.
    std::vector<std::string_view> stands;
};

const std::vector<Layer>& layers() {
    static const std::vector<Layer> table{
        {"common", Side::System, {}},
        {"platform/core", Side::System, {}},
        {"platform/ui", Side::System, {"platform/core"}},
        {"display", Side::System, {"platform/ui", "platform/core"}},
        {"receiver_link", Side::System, {"common", "platform/core"}},
        {"recognition", Side::System, {"platform/ui", "platform/core"}},
        // The workstation's folders: the analyzer and the channel's windows know nothing of the
        // channel or the post, nor the post of them; the post knows its channels only through
        // the coordinator's interface; the program's composition root builds both.
        {"workstation/shared", Side::System, {}},
        {"workstation/analyzer",
         Side::System,
         {"workstation/shared", "common", "platform/core", "platform/ui", "display"}},
        {"workstation/windows",
         Side::System,
         {"workstation/shared", "common", "platform/core", "platform/ui", "display"}},
        {"workstation/receivers",
         Side::System,
         {"workstation/shared", "common", "platform/core", "platform/ui"}},
        {"workstation/post",
         Side::System,
         {"workstation/receivers", "workstation/shared", "common", "platform/core", "platform/ui",
          "display"}},
        {"workstation/channel",
         Side::System,
         {"workstation/post", "workstation/receivers", "workstation/windows",
          "workstation/analyzer", "workstation/shared", "common", "platform/core", "platform/ui",
          "display"}},
        {"workstation/program",
         Side::System,
         {"workstation/channel", "workstation/post", "workstation/receivers", "workstation/windows",
          "workstation/analyzer", "workstation/shared", "common", "platform/core", "platform/ui",
          "display"}},
        // The workstation's tests: they may drive every folder.
        {"workstation",
         Side::System,
         {"workstation/program", "workstation/channel", "workstation/post", "workstation/receivers",
          "workstation/windows", "workstation/analyzer", "workstation/shared", "common",
          "platform/core", "platform/ui", "display", "receiver_link", "recognition"}},
        {"driver", Side::Outside, {}},
        {"jfft", Side::Outside, {}},
        {"tools", Side::Outside, {"driver"}},
        {"bench", Side::Outside, {"driver"}},
        {"tests", Side::Outside, {}},
    };
    return table;
}

bool startsWithFolder(std::string_view path, std::string_view folder) {
    return path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/';
}

// Where a path lies: its layer (none when the table names no folder of it), and whether
// it lies in a `tests/` folder or in test support (`tests/` or `testing/`).
struct Place {
    const Layer* layer = nullptr;
    bool inTests = false;
    bool inTestSupport = false;
};

Place placeOf(std::string_view path) {
    Place place;
    for (const Layer& layer : layers()) {
        if (startsWithFolder(path, layer.folder) &&
            (place.layer == nullptr || layer.folder.size() > place.layer->folder.size())) {
            place.layer = &layer;
        }
    }
    if (place.layer != nullptr) {
        // The folders between the layer's own and the file's name.
        std::string_view rest = path.substr(place.layer->folder.size() + 1);
        for (size_t slash = rest.find('/'); slash != std::string_view::npos;
             slash = rest.find('/')) {
            const std::string_view folder = rest.substr(0, slash);
            place.inTests = place.inTests || folder == "tests";
            place.inTestSupport = place.inTestSupport || folder == "tests" || folder == "testing";
            rest.remove_prefix(slash + 1);
        }
    }
    return place;
}

std::string folderOf(std::string_view path) {
    return std::string(path.substr(0, path.rfind('/')));
}

std::string joined(const std::vector<std::string_view>& names) {
    std::string text;
    for (const std::string_view name : names) {
        text += (text.empty() ? "" : ", ") + std::string(name);
    }
    return text;
}

bool stands(const Layer& from, const Layer& to) {
    return std::find(from.stands.begin(), from.stands.end(), to.folder) != from.stands.end();
}

// Why a layer may not include a layer of its own side or, for the system, of the outside.
std::string whyNot(const Place& from, const Layer& to) {
    if (to.side == Side::Outside) {
        if (from.layer->side == Side::System) {
            return to.folder == "driver"
                       ? "system code never depends on the driver; only a module's tests may"
                       : "system code never depends on the programs outside it";
        }
        return "only " + std::string(to.folder) + " itself includes " + std::string(to.folder);
    }
    return from.layer->stands.empty() ? std::string(from.layer->folder) + " stands on nothing else"
                                      : std::string(from.layer->folder) + " stands on " +
                                            joined(from.layer->stands) + " only";
}

} // namespace

const std::vector<std::string_view>& topFolders() {
    static const std::vector<std::string_view> folders = [] {
        std::vector<std::string_view> names;
        for (const Layer& layer : layers()) {
            const std::string_view top = layer.folder.substr(0, layer.folder.find('/'));
            if (std::find(names.begin(), names.end(), top) == names.end()) {
                names.push_back(top);
            }
        }
        return names;
    }();
    return folders;
}

bool isProjectPath(std::string_view included) {
    const size_t slash = included.find('/');
    if (slash == std::string_view::npos) {
        return false;
    }
    const auto& tops = topFolders();
    return std::find(tops.begin(), tops.end(), included.substr(0, slash)) != tops.end();
}

std::string refusal(std::string_view file, std::string_view included) {
    const Place from = placeOf(file);
    const Place to = placeOf(included);
    if (from.layer == nullptr) {
        return folderOf(file) + " is in no layer of the layering table";
    }
    const std::string arrow =
        std::string(from.layer->folder) + " may not include " + std::string(included) + " (";
    if (to.layer == nullptr) {
        return arrow + folderOf(included) + " is in no layer of the layering table)";
    }
    if (to.inTests && to.layer != from.layer) {
        return arrow + "a module's tests are its own; shared test support goes in a testing/ "
                       "library)";
    }
    if (to.inTestSupport && !from.inTestSupport && from.layer->side == Side::System) {
        return arrow + "test support is for tests)";
    }
    if (to.layer == from.layer || stands(*from.layer, *to.layer)) {
        return {};
    }
    if (to.layer->side == Side::System && from.layer->side == Side::Outside) {
        return {};
    }
    // A system module's tests may drive the receivers' stand-ins: the scripted receivers,
    // the simulator, the band, the driver's test knobs.
    if (from.inTestSupport && from.layer->side == Side::System && to.layer->folder == "driver") {
        return {};
    }
    return arrow + whyNot(from, *to.layer) + ")";
}

} // namespace layering
