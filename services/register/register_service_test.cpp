// The register session of a device: opening, manual cash, the summary, closing, the lost
// races of a second opening or closing, permissions and refused amounts.
#include "services/register/register_service.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "core/testing/domain_error_of.hpp"
#include "services/customers/testing/partners_fixture.hpp"
#include "store/testing/interposing_driver.hpp"

namespace quorvel {
namespace {

using testing::domainError;
using testing::InterposingDriver;

// GoogleTest builds a new fixture object for each TEST_F, so the drawer state of one test does not
// reach the next through these members. The protected base supplies the database, the clock and
// the sessions of owner, cashier and manager.
class Register : public ::testing::Test, protected testing::PartnersFixture {
 protected:
  // Bases are constructed before members, so db and clock already exist when the service takes
  // them.
  RegisterService registers{db, clock};

  // A movement written as checkout or returns write theirs, in the open session.
  void recordMovement(CashMovementType type, Money amount, const char* referenceType) {
    // The row needs open.id, so a test must open the register before it calls this helper.
    auto open = registers.requireOpen(owner);
    // The row goes straight into the table, past the service: it leaves no audit record and no
    // outbox entry, which the indexes checked in the closing test depend on. Each call leaves
    // nowMs one higher, so two rows written in a row carry different times.
    db.execute(insert(cashMovementRow(owner, open.id, type, amount, std::nullopt, nowMs++,
                                      CashMovementReference{referenceType, uuidv7(nowMs)})));
  }
};

// A float of 0 is still a movement: the ledger of a session starts with an OPENING row even when
// its amount adds nothing.
TEST_F(Register, OpeningWithNoFloatRecordsAZeroOpeningMovementAndItsRecords) {
  const auto session = registers.open(owner, {.openingFloat = 0});
  EXPECT_EQ(session.status, "OPEN");
  EXPECT_EQ(session.openedBy, owner.userId);
  EXPECT_FALSE(session.closedAt.has_value());
  EXPECT_EQ(registers.getOpenSession(owner), session);

  const auto movements = registers.movements(owner);
  ASSERT_EQ(movements.size(), 1u);
  EXPECT_EQ(enumName(movements[0].type), "OPENING");
  EXPECT_EQ(movements[0].amount, 0);
  EXPECT_FALSE(movements[0].reason.has_value());
  EXPECT_FALSE(movements[0].referenceType.has_value());
  // A default RegisterSummary serves as the all-zero summary, expected cash included.
  EXPECT_EQ(registers.summary(owner, {session.id}), RegisterSummary{});

  const auto audit = audits();
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0].action, "REGISTER_OPENED");
  EXPECT_EQ(audit[0].entityType, "register_session");
  EXPECT_EQ(audit[0].entityId, session.id);
  EXPECT_EQ(audit[0].newValue->parse(), (nlohmann::json{{"openingFloat", 0}}));
  const auto out = outbox();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].entityType, "register_session");
  EXPECT_EQ(out[0].operation, "CREATE");
  // One outbox entry carries the session together with its opening movement, so the two rows
  // travel as a unit.
  const auto payload = out[0].payload.parse();
  EXPECT_EQ(payload["session"]["status"], "OPEN");
  ASSERT_EQ(payload["movements"].size(), 1u);
  EXPECT_EQ(payload["movements"][0]["type"], "OPENING");
}

TEST_F(Register, ClosingComputesTheExpectedCashAndTheDifference) {
  const auto opened = registers.open(owner, {.openingFloat = 5000});
  recordMovement(CashMovementType::Sale, 12000, "sale");
  recordMovement(CashMovementType::Refund, 1500, "return");
  registers.cashMovement(owner, {ManualCashMovement::CashIn, 2000, "  Monnaie  "});
  registers.cashMovement(owner, {ManualCashMovement::CashOut, 3000, "Dépôt banque"});

  // The figures are float, sales, refunds, cash in, cash out and expected cash: 5000 + 12000 -
  // 1500 + 2000 - 3000 = 14500. Refunds and cash out are held as positive amounts and subtracted
  // by the formula.
  const RegisterSummary expected{5000, 12000, 1500, 2000, 3000, 14500};
  EXPECT_EQ(registers.summary(owner, {opened.id}), expected);
  const auto manual = registers.movements(owner, {opened.id});
  // Opening, sale, refund, cash in and cash out make five rows in the order they were recorded, so
  // index 3 is the cash in. Its reason comes back without the surrounding spaces.
  ASSERT_EQ(manual.size(), 5u);
  EXPECT_EQ(enumName(manual[3].type), "CASH_IN");
  EXPECT_EQ(manual[3].reason, "Monnaie");

  // The difference is counted minus expected, 14000 - 14500 = -500, so a negative figure means
  // cash is missing from the drawer.
  const auto result = registers.close(cashier, {.countedCash = 14000, .note = "  fin de journée "});
  EXPECT_EQ(result.summary, expected);
  EXPECT_EQ(result.difference, -500);
  EXPECT_EQ(result.session.status, "CLOSED");
  EXPECT_EQ(result.session.closedBy, cashier.userId);  // another user than the one who opened
  EXPECT_EQ(result.session.expectedCash, 14500);
  EXPECT_EQ(result.session.countedCash, 14000);
  EXPECT_EQ(result.session.difference, -500);
  EXPECT_EQ(result.session.note, "fin de journée");
  // The session returned by close must equal the row read back through the history, so the result
  // cannot drift from what was stored.
  EXPECT_EQ(registers.history(owner).rows.at(0), result.session);

  const auto audit = audits();
  // Index 0 is the opening. The sale and refund rows written by recordMovement left no audit, so
  // the cash in follows directly at index 1.
  EXPECT_EQ(audit[1].action, "CASH_IN");
  EXPECT_EQ(audit[1].newValue->parse(), (nlohmann::json{{"amount", 2000}, {"reason", "Monnaie"}}));
  EXPECT_EQ(audit[2].action, "CASH_OUT");
  EXPECT_EQ(audit.back().action, "REGISTER_CLOSED");
  EXPECT_EQ(audit.back().newValue->parse(),
            (nlohmann::json{{"expected", 14500}, {"counted", 14000}, {"difference", -500}}));
  const auto out = outbox();
  // The outbox has the same gap: entry 0 is the opening and entry 1 the manual cash in.
  EXPECT_EQ(out[1].entityType, "cash_movement");
  EXPECT_EQ(out.back().operation, "UPDATE");
  EXPECT_EQ(out.back().payload.parse()["summary"]["expected"], 14500);
  EXPECT_EQ(out.back().payload.parse()["session"]["status"], "CLOSED");

  // Closed: nothing open, and the device may open again.
  EXPECT_FALSE(registers.getOpenSession(owner).has_value());
  // Without a session id, movements follows the open session, so it is empty here although the
  // closed session still has its five rows.
  EXPECT_TRUE(registers.movements(owner).empty());
  // Opening again starts a new session with its own id; the closed one is not revived.
  EXPECT_NE(registers.open(owner, {.openingFloat = 1000}).id, opened.id);
}

TEST_F(Register, ABlankNoteIsStoredAsNullAndTakingOutMoreThanTheDrawerHoldsIsAllowed) {
  registers.open(owner, {.openingFloat = 1000});
  registers.cashMovement(owner, {ManualCashMovement::CashOut, 2500, "Fournisseur"});
  const auto result = registers.close(owner, {.countedCash = 0, .note = "   "});
  // Expected cash has no floor at zero: 1000 - 2500 = -1500. An empty drawer then counts as 0 -
  // (-1500) = 1500 over.
  EXPECT_EQ(result.summary.expected, -1500);
  EXPECT_EQ(result.difference, 1500);
  EXPECT_FALSE(result.session.note.has_value());
  // The query looks at the column itself, so a blank note stored as an empty string would fail
  // here.
  EXPECT_EQ(count("SELECT count(*) FROM register_sessions WHERE note IS NULL"), 1);
}

TEST_F(Register, ACashierOpensAndClosesButRecordsNoManualCashNorSeesTheHistory) {
  registers.open(cashier, {.openingFloat = 2000});
  // The register is open at this point, so the refusal comes from the missing permission and not
  // from the lack of a session.
  const auto error = domainError([&] {
    registers.cashMovement(cashier, {ManualCashMovement::CashIn, 100, "x"});
  });
  EXPECT_EQ(error.code(), "FORBIDDEN");
  EXPECT_EQ(error.details()["permission"], "register.cash_movement");
  EXPECT_EQ(domainError([&] { registers.history(cashier); }).code(), "FORBIDDEN");
  EXPECT_EQ(registers.close(cashier, {.countedCash = 2000}).difference, 0);

  // The copy keeps the cashier's identity and device and loses just the permissions, which leaves
  // them as the sole cause of the refusals below.
  Session none = cashier;
  none.permissions.clear();
  EXPECT_EQ(domainError([&] { registers.open(none, {}); }).details()["permission"],
            "register.open");
  // Nothing is open any more, yet the error names the permission: close checks the right to close
  // before it looks for a session.
  EXPECT_EQ(domainError([&] { registers.close(none, {}); }).details()["permission"],
            "register.close");
}

TEST_F(Register, RefusedInputWritesNothing) {
  // The call is stored as a closure and runs later inside check, which lets one loop measure the
  // writes around it.
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* code;
    const char* message;
  };
  // One past the largest integer a double counts up to without gaps. Money itself can hold it, so
  // the refusal comes from the range check and not from an overflow.
  const Money tooLarge = MAX_SAFE_INTEGER + 1;
  // These cases need a register that is not open; the second list needs an open one. A case put in
  // the wrong list would meet a different error.
  const std::vector<Case> closedCases = {
      {"negative float", [&] { registers.open(owner, {-1}); }, "VALIDATION",
       "Opening cash must be zero or more"},
      {"float out of range", [&] { registers.open(owner, {tooLarge}); }, "VALIDATION",
       "Opening cash must be zero or more"},
      {"movement without open register",
       [&] {
         registers.cashMovement(owner, {ManualCashMovement::CashIn, 100, "x"});
       },
       "REGISTER_NOT_OPEN", "The register is not open"},
      {"closing without open register",
       [&] {
         registers.close(owner, {0, std::nullopt});
       },
       "REGISTER_NOT_OPEN", "The register is not open"},
  };
  const std::vector<Case> openCases = {
      {"second opening", [&] { registers.open(owner, {0}); }, "REGISTER_ALREADY_OPEN",
       "The register is already open"},
      {"zero movement",
       [&] {
         registers.cashMovement(owner, {ManualCashMovement::CashIn, 0, "x"});
       },
       "VALIDATION", "Amount must be positive"},
      {"negative movement",
       [&] {
         registers.cashMovement(owner, {ManualCashMovement::CashOut, -5, "x"});
       },
       "VALIDATION", "Amount must be positive"},
      {"movement out of range",
       [&] {
         registers.cashMovement(owner, {ManualCashMovement::CashIn, tooLarge, "x"});
       },
       "VALIDATION", "Amount must be positive"},
      {"blank reason",
       [&] {
         // Spaces and a tab count as no reason, because the text is judged after trimming.
         registers.cashMovement(owner, {ManualCashMovement::CashIn, 100, " \t "});
       },
       "VALIDATION", "A reason is required"},
      {"negative count",
       [&] {
         registers.close(owner, {-1, std::nullopt});
       },
       "VALIDATION", "Counted cash must be zero or more"},
      {"count out of range",
       [&] {
         registers.close(owner, {tooLarge, std::nullopt});
       },
       "VALIDATION", "Counted cash must be zero or more"},
  };
  // Runs each refused call between two readings of writes(), so a case passes when the code and
  // message match and the reading has not moved.
  auto check = [&](const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      // Adds the name of the case to a failure message; without it a failure in the loop would not
      // tell which case broke.
      SCOPED_TRACE(c.name);
      const auto before = writes();
      const auto error = domainError(c.call);
      EXPECT_EQ(error.code(), c.code);
      EXPECT_EQ(error.message(), c.message);
      EXPECT_EQ(writes(), before);
    }
  };
  check(closedCases);
  // Opening happens between the two checks, outside the measured calls, so its own writes are not
  // held against a case.
  registers.open(owner, {0});
  check(openCases);
}

TEST_F(Register, TwoOpeningsRacingOnOneDeviceLeaveExactlyOneOpenSession) {
  std::atomic<int> opened = 0;
  std::atomic<int> refused = 0;
  // Both threads spin on this flag, so they start their opening close together instead of one
  // finishing while the other is being created.
  std::atomic<bool> go = false;
  auto attempt = [&] {
    // Each thread has its own service with a constant clock, so the two do not share the fixture's
    // clock and both openings carry the same time.
    RegisterService own{db, [] { return std::int64_t{1'750'000'000'000}; }};
    while (!go) std::this_thread::yield();
    // An exception that leaves a thread function ends the whole process, so the loser's
    // DomainError has to be caught here.
    try {
      own.open(owner, {.openingFloat = 100});
      ++opened;
    } catch (const DomainError& e) {
      // Another error code is not counted, which makes the check on refused fail instead of
      // passing a wrong refusal.
      if (e.code() == "REGISTER_ALREADY_OPEN") ++refused;
    }
  };
  std::thread a(attempt);
  std::thread b(attempt);
  go = true;
  a.join();
  b.join();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(count("SELECT count(*) FROM register_sessions"), 1);
  // The loser must leave no trace: the one movement and the one audit record belong to the winner,
  // so session, movement and audit are written together or not at all.
  EXPECT_EQ(count("SELECT count(*) FROM cash_movements"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM audit_logs"), 1);
}

TEST_F(Register, AnOpeningThatLosesTheRaceAfterItsReadsIsRefusedByTheIndex) {
  InterposingDriver interposing(*seeded.temp.db);
  Database racing(interposing);
  RegisterService late{racing, clock};
  // The hook runs after the late service has read that nothing is open and just before its batch
  // is written. It opens through the fixture's own service, so the rival session is in place when
  // the late write arrives.
  interposing.beforeNextBatch = [&] { registers.open(owner, {.openingFloat = 100}); };
  EXPECT_EQ(domainError([&] { late.open(owner, {.openingFloat = 200}); }).code(),
            "REGISTER_ALREADY_OPEN");
  EXPECT_EQ(count("SELECT count(*) FROM register_sessions"), 1);
}

TEST_F(Register, AClosingThatLosesTheRaceWritesNothingAndIsToldTheRegisterIsNotOpen) {
  registers.open(owner, {.openingFloat = 500});
  InterposingDriver interposing(*seeded.temp.db);
  Database racing(interposing);
  RegisterService late{racing, clock};
  // The late closing has already found the session open when this hook closes it, so its earlier
  // read is out of date by the time it writes.
  interposing.beforeNextBatch = [&] { registers.close(owner, {.countedCash = 500}); };

  const auto error = domainError([&] { late.close(manager, {.countedCash = 9999}); });
  EXPECT_EQ(error.code(), "REGISTER_NOT_OPEN");
  EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE action = 'REGISTER_CLOSED'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM sync_queue WHERE operation = 'UPDATE'"), 1);
  // The drawer keeps the winner's count of 500; a 9999 here would mean the late closing had
  // overwritten a closed session.
  EXPECT_EQ(count("SELECT counted_cash FROM register_sessions"), 500);
}

TEST_F(Register, CashRecordedAfterAClosingWonTheRaceIsRefusedAndWritesNothing) {
  registers.open(owner, {.openingFloat = 500});
  InterposingDriver interposing(*seeded.temp.db);
  Database racing(interposing);
  RegisterService late{racing, clock};
  interposing.beforeNextBatch = [&] { registers.close(owner, {.countedCash = 500}); };
  // Movements and CASH_OUT audits are added into one figure, here 1 + 0 for the opening row. The
  // closing in the hook adds to neither, so a change can come from nothing but the late cash out.
  const auto before = count("SELECT count(*) FROM cash_movements") +
                      count("SELECT count(*) FROM audit_logs WHERE action = 'CASH_OUT'");

  const auto error = domainError([&] {
    late.cashMovement(owner, {ManualCashMovement::CashOut, 200, "Banque"});
  });
  EXPECT_EQ(error.code(), "REGISTER_NOT_OPEN");
  EXPECT_EQ(count("SELECT count(*) FROM cash_movements") +
                count("SELECT count(*) FROM audit_logs WHERE action = 'CASH_OUT'"),
            before);
  EXPECT_EQ(count("SELECT count(*) FROM sync_queue WHERE entity_type = 'cash_movement'"), 0);
}

TEST_F(Register, DrawersOfTwoDevicesAndOfOtherBusinessesAreIndependent) {
  const auto mine = registers.open(owner, {.openingFloat = 700});
  // The same user on another device: what is open belongs to the device, not to the person.
  const Session secondTill = onDevice(owner, "device-9");
  EXPECT_FALSE(registers.getOpenSession(secondTill).has_value());
  EXPECT_NO_THROW(registers.open(secondTill, {.openingFloat = 100}));
  EXPECT_EQ(registers.getOpenSession(owner)->id, mine.id);

  const Session stranger = elsewhere(owner);
  EXPECT_FALSE(registers.getOpenSession(stranger).has_value());
  // Asking for another business's session by its real id gives zeros and not an error; a leak
  // would show the float of 700.
  EXPECT_EQ(registers.summary(stranger, {mine.id}), RegisterSummary{});
  EXPECT_TRUE(registers.movements(stranger, {mine.id}).empty());
  EXPECT_TRUE(registers.history(stranger).rows.empty());
  EXPECT_EQ(domainError([&] { registers.history(owner, {.limit = 0}); }).code(), "VALIDATION");
}

// The store's sessions of every device, newest opening first, one page after another; two
// opened in the same millisecond fall in id order.
TEST_F(Register, TheHistoryIsWalkedPageAfterPage) {
  const auto first = registers.open(owner, {.openingFloat = 100});
  registers.close(owner, {.countedCash = 100});
  const auto other = registers.open(onDevice(owner, "device-9"), {.openingFloat = 0});
  const auto last = registers.open(owner, {.openingFloat = 300});
  // Gives the second device's session the same opening time as the last one, so the order of these
  // two rests on the id alone.
  db.execute({"UPDATE register_sessions SET opened_at = ? WHERE id = ?",
              {last.openedAt, other.id},
              Method::Run});
  // With std::greater the first of the pair is the larger id, matching a descending order. minmax
  // returns references to its arguments, which stay valid because other and last live to the end
  // of the test.
  const auto [higher, lower] = std::minmax(other.id, last.id, std::greater<>());
  std::vector<std::string> walked;
  std::optional<std::string> after;
  // Three sessions at one per page need three turns; the fourth is a bound that stops a cursor
  // that does not end from looping for ever.
  for (int turn = 0; turn < 4; ++turn) {
    const auto page = registers.history(owner, {.after = after, .limit = 1});
    for (const auto& s : page.rows) walked.push_back(s.id);
    after = page.next;
    if (!after) break;
  }
  // The two tied sessions come first, larger id ahead, then the oldest. A cursor based on time
  // alone could skip or repeat one of the tied pair.
  EXPECT_EQ(walked, (std::vector<std::string>{higher, lower, first.id}));
  EXPECT_EQ(registers.history(owner).rows.size(), 3u);
  EXPECT_EQ(domainError([&] { registers.history(owner, {.limit = 501}); }).message(),
            "Limit must be between 1 and 500");
}

}  // namespace
}  // namespace quorvel
