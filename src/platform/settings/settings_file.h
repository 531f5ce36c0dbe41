#pragma once
// Opening the settings database on disk: checking that an existing file really is ours and
// readable, moving a damaged one aside (never overwriting it), and setting up the journal.

#include <string>

struct sqlite3;

namespace village {

// Opens <folder>/settings.db ready for use (WAL journal, synchronous=NORMAL, table present), or
// answers nullptr with the reason in `error`. `path` receives the file's path. A damaged or
// foreign file is renamed aside and a fresh one made; `notice` then holds the text for the player.
sqlite3* openSettingsFile(const std::string& folder, std::string* path, std::string* notice,
                          std::string* error);

// The statements the store prepares; preparing them also proves that a file has our layout.
extern const char* const kSettingsUpsertSql;
extern const char* const kSettingsSelectAllSql;
extern const char* const kSettingsDeleteSql;
extern const char* const kSettingsDeleteAllSql;

}  // namespace village
