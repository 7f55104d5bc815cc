#pragma once

// Direct access to a progress database file, for tests and for inspecting a player's file by hand.
// The game itself goes through ProgressStore only.

#include <filesystem>
#include <string>

namespace pk {

// Runs PRAGMA integrity_check on the database file: "ok" when sound, otherwise SQLite's findings one per
// line, or "cannot open <path>: <reason>". Never creates the file.
std::string sqlite_integrity_check(const std::filesystem::path& db_file);

// Runs raw SQL statements on a database file (a hand edit), creating the file if missing; throws
// StoreError naming the file and SQLite's message when it cannot be opened or a statement fails.
void sqlite_execute(const std::filesystem::path& db_file, const std::string& sql);

}  // namespace pk
