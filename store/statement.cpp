// Method names of Stmt as they cross the command channel.
#include "store/statement.hpp"

namespace quorvel {

const char* methodName(Method m) {
  switch (m) {
    case Method::Run:
      return "run";
    case Method::All:
      return "all";
    case Method::Get:
      return "get";
    case Method::Values:
      return "values";
  }
  return "all";
}

Method parseMethod(const std::string& name) {
  if (name == "run") return Method::Run;
  if (name == "get") return Method::Get;
  if (name == "values") return Method::Values;
  return Method::All;
}

}  // namespace quorvel
