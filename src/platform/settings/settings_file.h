#pragma once
// Opening the settings database on disk: checking that an existing file really is ours and
// readable, moving a damaged one aside (never overwriting it), and setting up the journal.

#include <string>

struct sqlite3;

namespace village {

// Creates the folder when missing; false with the reason when it cannot be a settings folder.
bool makeSettingsFolder(const std::string& folder, std::string* error);

// Opens <folder>/settings.db ready for use (WAL journal, synchronous=NORMAL, table present), or
// answers nullptr with the reason in `error`. `path` receives the file's path. A damaged or
// foreign file is renamed aside and a fresh one made; `notice` then holds the text for the player.
// A file this process may only read is refused, as is a folder that cannot take writes, with
// what is wrong (read-only, disk full, no permission) in `error`.
sqlite3* openSettingsFile(const std::string& folder, std::string* path, std::string* notice,
                          std::string* error);

// Opens <folder>/settings.db for reading only, changing nothing on disk. Null with an empty
// `error` when there is no such file, with the reason when it cannot be read.
sqlite3* readSettingsFile(const std::string& folder, std::string* path, std::string* error);

// The statements the store prepares; preparing them also proves that a file has our layout.
extern const char* const kSettingsUpsertSql;
extern const char* const kSettingsSelectAllSql;
extern const char* const kSettingsDeleteSql;
extern const char* const kSettingsDeleteAllSql;

}  // namespace village
