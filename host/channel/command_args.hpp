// Reading a command's JSON argument object. Anything unreadable fails before the command runs
// with "invalid args `<arg>` for command `<command>`: <reason>".
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "store/statement.hpp"

namespace quorvel {

// An argument error (answered with status 400).
class ArgsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CommandArgs {
 public:
  CommandArgs(std::string command, const nlohmann::json& body)
      : command_(std::move(command)), body_(body) {}

  std::string text(const char* name) const;
  std::optional<std::string> optionalText(const char* name) const;
  std::int64_t integer(const char* name, std::int64_t min, std::int64_t max) const;
  std::optional<std::int64_t> optionalInteger(const char* name, std::int64_t min,
                                              std::int64_t max) const;
  Stmt stmt(const char* name) const;
  std::vector<Stmt> stmts(const char* name) const;
  // The raw member (null when absent), for commands that read structured arguments themselves.
  const nlohmann::json& member(const char* name) const;

  [[noreturn]] void fail(const char* name, const std::string& reason) const;

 private:
  Stmt readStmt(const char* name, const nlohmann::json& j) const;
  const nlohmann::json& required(const char* name) const;
  std::string command_;
  const nlohmann::json& body_;
};

}  // namespace quorvel
