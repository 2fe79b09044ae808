#pragma once
// The browser keeps the data folder in IndexedDB: the folder lives in memory while the page
// runs, is filled from IndexedDB before the game starts, and is copied back after every
// write and when the page is hidden or left. The folder's small files are also kept in
// localStorage, written at once, for a page closed before IndexedDB's copy finished: the
// next start takes each such file that is newer than IndexedDB's. On the desktop the
// folder is on disk and these calls do nothing more than say so.

#include <functional>
#include <string>

namespace engine::platform {

class WebStorage {
  public:
    /// Browser: mounts IndexedDB at folder, loads what it holds and calls ready once it is in
    /// (also when loading failed: one error line, and the game starts with an empty folder).
    /// Desktop: calls ready at once. Main thread only; once per run.
    static void MountPersistentFolder(const std::string& folder, std::function<void()> ready);
    /// Browser: copies the mounted folder to IndexedDB soon. Writes while a copy is under way
    /// are taken by one more copy after it, so the last write always lands. Desktop: nothing.
    static void Persist();
    /// Whether the folder has been loaded (always true on the desktop).
    static bool Loaded();
};

}  // namespace engine::platform
