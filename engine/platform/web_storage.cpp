#include "engine/platform/web_storage.h"

#include <utility>

#include "engine/core/log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine::platform {

namespace {

bool& LoadedFlag() {
    static bool loaded = false;
    return loaded;
}

}  // namespace

}  // namespace engine::platform

#if defined(__EMSCRIPTEN__)

namespace engine::platform {
namespace {

std::function<void()>& ReadyCallback() {
    static std::function<void()> ready;
    return ready;
}

}  // namespace
}  // namespace engine::platform

extern "C" {

// Called by the page's script when IndexedDB's copy of the folder is in memory.
EMSCRIPTEN_KEEPALIVE void tossmere_storage_loaded(int ok) {
    using namespace engine::platform;
    LoadedFlag() = true;
    if (ok)
        engine::core::LogInfo("WebStorage: data folder loaded from IndexedDB");
    else
        engine::core::LogError("WebStorage: IndexedDB could not be read; starting with an empty data folder");
    if (auto ready = std::exchange(ReadyCallback(), nullptr))
        ready();
}

EMSCRIPTEN_KEEPALIVE void tossmere_storage_persisted(int ok) {
    if (ok)
        engine::core::LogInfo("WebStorage: data folder saved to IndexedDB");
    else
        engine::core::LogError("WebStorage: the data folder could not be saved to IndexedDB");
}

}  // extern "C"

// The page keeps one copy to IndexedDB in flight at a time; a write during it asks for one
// more, so the copy that runs last has every write. Hiding or leaving the page copies too,
// because a phone's browser may end a hidden page without another word.
EM_JS(void, tossmere_mount_idbfs, (const char* folderText), {
    var folder = UTF8ToString(folderText);
    var state = { loaded: false, busy: false, again: false };
    function persist() {
        // Before IndexedDB's copy is in, the folder in memory is empty: copying it then (the
        // page hidden while loading) would wipe the saved one.
        if (!state.loaded) return;
        if (state.busy) { state.again = true; return; }
        state.busy = true;
        FS.syncfs(false, function(error) {
            state.busy = false;
            _tossmere_storage_persisted(error ? 0 : 1);
            if (state.again) { state.again = false; persist(); }
        });
    }
    Module.tossmerePersist = persist;
    // Every write so far is in IndexedDB: no copy running and none asked for.
    Module.tossmereStorageIdle = function() { return state.loaded && !state.busy && !state.again; };
    try {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
    } catch (e) {
        console.error('WebStorage: cannot mount IndexedDB at ' + folder + ': ' + e);
        _tossmere_storage_loaded(0);
        return;
    }
    document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') persist();
    });
    window.addEventListener('pagehide', persist);
    FS.syncfs(true, function(error) {
        state.loaded = true;
        _tossmere_storage_loaded(error ? 0 : 1);
    });
});

EM_JS(void, tossmere_persist_idbfs, (), {
    if (Module.tossmerePersist) Module.tossmerePersist();
});

namespace engine::platform {

void WebStorage::MountPersistentFolder(const std::string& folder, std::function<void()> ready) {
    ReadyCallback() = std::move(ready);
    tossmere_mount_idbfs(folder.c_str());
}

void WebStorage::Persist() {
    if (LoadedFlag())
        tossmere_persist_idbfs();
}

bool WebStorage::Loaded() { return LoadedFlag(); }

}  // namespace engine::platform

#else

namespace engine::platform {

void WebStorage::MountPersistentFolder(const std::string&, std::function<void()> ready) {
    LoadedFlag() = true;
    if (ready)
        ready();
}

void WebStorage::Persist() {}

bool WebStorage::Loaded() { return true; }

}  // namespace engine::platform

#endif
