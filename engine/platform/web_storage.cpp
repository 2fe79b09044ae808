#include "engine/platform/web_storage.h"

#include <string>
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

// Called when files of the page's own copy (localStorage) were newer than IndexedDB's or
// missing from it, and were put back in the folder.
EMSCRIPTEN_KEEPALIVE void tossmere_storage_mirror_restored(int files) {
    engine::core::LogInfo("WebStorage: " + std::to_string(files) +
                          " file(s) restored from the page's last copy; IndexedDB's was "
                          "older or missing");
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
//
// IndexedDB's copy finishes after the page's handlers return, so a page closed at once can
// lose the last write. The folder's small files are therefore also kept, synchronously, in
// localStorage (after every write and when the page is hidden or left); at the next start a
// file whose copy there is newer than IndexedDB's, or that IndexedDB lacks, is put back.
// Both copies carry the file's own modification time, which IndexedDB keeps, so they compare.
EM_JS(void, tossmere_mount_idbfs, (const char* folderText), {
    var folder = UTF8ToString(folderText);
    var state = { loaded: false, busy: false, again: false };
    var mirrorKey = 'tossmere.folder:' + folder;
    // The save and the preferences are a few kilobytes; localStorage holds about 5 MB an origin.
    var mirrorFileLimit = 256 * 1024;
    var mirrorTotalLimit = 1024 * 1024;
    function toBase64(bytes) {
        var text = '';
        for (var i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(text);
    }
    function fromBase64(text) {
        var raw = atob(text);
        var bytes = new Uint8Array(raw.length);
        for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
        return bytes;
    }
    function timeOf(stat) { return new Date(stat.mtime).getTime(); }
    function mirror() {
        if (!state.loaded) return;
        try {
            var found = [];
            FS.readdir(folder).forEach(function(name) {
                if (name === '.' || name === '..') return;
                var stat = FS.stat(folder + '/' + name);
                if (FS.isFile(stat.mode) && stat.size <= mirrorFileLimit)
                    found.push({ name: name, mtime: timeOf(stat), size: stat.size });
            });
            // Smallest first: the save and the preferences always fit, whatever else the
            // folder holds.
            found.sort(function(a, b) { return a.size - b.size; });
            var files = {};
            var total = 0;
            found.forEach(function(f) {
                if (total + f.size > mirrorTotalLimit) return;
                total += f.size;
                files[f.name] = { mtime: f.mtime, data: toBase64(FS.readFile(folder + '/' + f.name)) };
            });
            localStorage.setItem(mirrorKey, JSON.stringify(files));
        } catch (e) {
            console.warn("WebStorage: the page's copy of the data folder was not kept: " + e);
        }
    }
    function restoreMirror() {
        var restored = 0;
        try {
            var text = localStorage.getItem(mirrorKey);
            if (!text) return 0;
            var files = JSON.parse(text);
            Object.keys(files).forEach(function(name) {
                if (name.indexOf('/') >= 0) return;
                var path = folder + '/' + name;
                var kept = files[name];
                var stat = null;
                try { stat = FS.stat(path); } catch (missing) {}
                if (stat && timeOf(stat) >= kept.mtime) return;
                FS.writeFile(path, fromBase64(kept.data));
                FS.utime(path, kept.mtime, kept.mtime);
                ++restored;
            });
        } catch (e) {
            console.warn("WebStorage: the page's copy of the data folder could not be read: " + e);
        }
        return restored;
    }
    function persist() {
        // Before IndexedDB's copy is in, the folder in memory is empty: copying it then (the
        // page hidden while loading) would wipe the saved one.
        if (!state.loaded) return;
        mirror();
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
        var restored = restoreMirror();
        if (restored > 0) {
            _tossmere_storage_mirror_restored(restored);
            persist();
        }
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
