# Writes a C++ file holding every migration file as {tag, sql}, in the order given (sorted by tag).
separate_arguments(files UNIX_COMMAND "${FILES}")
set(body "// Generated from store/migrations/*.sql; do not edit.\n#include \"store/migrations_data.hpp\"\n\nnamespace quorvel {\n\nconst std::vector<MigrationSource>& migrationSources() {\n  static const std::vector<MigrationSource> sources = {\n")
foreach(f ${files})
  get_filename_component(tag ${f} NAME_WE)
  file(READ ${f} sql)
  string(LENGTH "${sql}" len)
  # Raw string literal with a delimiter no migration contains.
  string(APPEND body "    {\"${tag}\", R\"qmig(${sql})qmig\"},\n")
endforeach()
string(APPEND body "  };\n  return sources;\n}\n\n}  // namespace quorvel\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
