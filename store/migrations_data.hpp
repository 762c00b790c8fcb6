// The migration files compiled into the program: each tag with its SQL text, in tag order.
#pragma once

#include <string>
#include <vector>

namespace quorvel {

struct MigrationSource {
  std::string tag;  // file name without extension, e.g. "0000_init"
  std::string sql;  // the file's statements, separated as the migration runner expects
};

const std::vector<MigrationSource>& migrationSources();

}  // namespace quorvel
