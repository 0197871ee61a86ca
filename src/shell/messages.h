#pragma once

// Interface text: everything the shell shows a person, in one place, but for
// the command words and their lines in the help text, which are rows of the
// command table (command_table.h).
//
// Every text here is part of the program's interface and fixed byte for byte:
// scripts and the dialogue tests compare the output exactly. The odd
// spellings ("Delte", "Deleteion", "exst", "Allowd", "forumla", "Polinom",
// "Formula : ") and the trailing blanks are meant; do not correct them. A
// new text goes here, next to the others of its command.
//
// They are constexpr string_views, so writing one costs no allocation and no
// strlen.

#include <cstddef>
#include <string_view>

namespace message {

// ---- The command prompt and the commands

inline constexpr char kCommandPrompt = '>';

// The help text is this heading, then one line per command in the order of
// the command table: a blank, the word padded to kHelpWordColumns, its
// description.
inline constexpr std::string_view kHelpHeading =
    "This program can do operations with polynomials with integer values\n"
    "Command   Description\n";
inline constexpr std::size_t kHelpWordColumns = 9;

inline constexpr std::string_view kInvalidCommand = "Invalid command";

// ---- Messages that can end any command

inline constexpr std::string_view kInterrupted = "Interrupted";
inline constexpr std::string_view kNoMemoryLine = "Not enough memory\n";
inline constexpr std::string_view kNoMemory = kNoMemoryLine.substr(0, kNoMemoryLine.size() - 1);
inline constexpr std::string_view kCoefficientOverflow =
    "Overflow: a coefficient does not fit in 32 bits";
// Followed by the highest degree a polynomial may have.
inline constexpr std::string_view kDegreeOverflowBefore = "Overflow: the degree would exceed ";
// Any other failure of exact arithmetic.
inline constexpr std::string_view kArithmeticFailed =
    "Error: the result cannot be computed exactly";

// ---- Reading numbers and answers

inline constexpr std::string_view kNumberInvalid = "The number is invalid";
// Ends the kept start of a number typed too long to show whole.
inline constexpr std::string_view kNumberCut = "...";
inline constexpr std::string_view kYesNoChoices = " ? (y)es/(n)o: ";

// ---- list

inline constexpr std::string_view kNoPolynomial = "There is no polynomial.";
inline constexpr std::string_view kOnePolynomial = "There is 1 polynomial: ";
inline constexpr std::string_view kPolynomialCountBefore = "There are ";
inline constexpr std::string_view kPolynomialCountAfter = " polynomials: ";
// A listed polynomial: kListedBefore, its number, kListedAfter, the polynomial.
inline constexpr std::string_view kListedBefore = "Polinom ";
inline constexpr std::string_view kListedAfter = ": ";

// ---- add, and the coefficient entry of add and edit

inline constexpr std::string_view kDegreePrompt = "Degree of polynomial: ";
inline constexpr std::string_view kDegreeInvalid = "The degree is invalid";
inline constexpr std::string_view kEntryStart = "Enter = to finish when asked for degree";
inline constexpr std::string_view kPowerPrompt = "Degree X: ";
inline constexpr std::string_view kCoefficientPrompt = "Coefficient: ";
inline constexpr std::string_view kCoefficientInvalid =
    "The coefficient must be between -2147483648 and 2147483647";

// ---- del

inline constexpr std::string_view kDeletePrompt = "Number of the deleted polynomial: ";
// A missing number, in del and edit: kMissingBefore, the number as typed, kMissingAfter.
inline constexpr std::string_view kMissingBefore = "The polynomial ";
inline constexpr std::string_view kMissingAfter = " doesn't exist.";
inline constexpr std::string_view kDeleteQuestion = "Delete polynomial ";
inline constexpr std::string_view kDeletionCancelled = "Deletion cancelled";
inline constexpr std::string_view kDeletedBefore = "The polynomial ";
inline constexpr std::string_view kDeletedAfter = " has been deleted";

// ---- edit

inline constexpr std::string_view kEditPrompt = "Number of edited polynomial: ";
// The polynomial being edited: kEditedBefore, its number, kEditedAfter, the polynomial.
inline constexpr std::string_view kEditedBefore = "The polynomial ";
inline constexpr std::string_view kEditedAfter = " is: ";
inline constexpr std::string_view kReplaceQuestion = "Replace polynomial ";
inline constexpr std::string_view kReplaceWith = " with ";
inline constexpr std::string_view kReplacingCancelled = "Replacing cancelled";
inline constexpr std::string_view kEditDeleteQuestion = "Delte polynomial ";
inline constexpr std::string_view kEditDeletedBefore = "Polynomial ";
inline constexpr std::string_view kEditDeletedAfter = " has been deleted";
inline constexpr std::string_view kEditDeletionCancelled = "Deleteion cancelled";

// ---- op

inline constexpr std::string_view kFormulaExplanation =
    "The calculation formula must be in the form (S) N (O (S) N) ...\n"
    "Allowd operations are  - (difference), + (addition), * (multiplication)\n"
    "Examples: Polynomial 1 + Polynomial 2 will be the formula 1 +2\n"
    "         (-Polynomial 1) * (-Polynomial 2) will be the forumla -1*-2\n"
    "         (Polynomial 1+Polynomial 2)*(Polynomial 3) will be the formula 1*3+2*3\n";
inline constexpr std::string_view kFormulaPrompt = "Formula : ";
// States the longest formula cmd_op.cpp takes.
inline constexpr std::string_view kFormulaTooLong =
    "The formula is too long (at most 999 characters)";
inline constexpr std::string_view kFormulaMissingBefore = "The polynomial ";
inline constexpr std::string_view kFormulaMissingAfter = " doesn't exst";
// Stands alone when the result is zero: the prompt follows on the same line.
inline constexpr std::string_view kResult = "Result: ";
inline constexpr std::string_view kStoreResultQuestion = "Store result ";
inline constexpr std::string_view kResultStored = "The result has been stored as polynomial ";

// ---- div

inline constexpr std::string_view kDividendPrompt = "Divide polynomial number: ";
inline constexpr std::string_view kDivisorPrompt = "With polynomial number: ";
inline constexpr std::string_view kDivisionMissingBefore = "Polynomial nr ";
inline constexpr std::string_view kDivisionMissingAfter = " doesn't exist";
inline constexpr std::string_view kQuotient = "Quotient: ";
inline constexpr std::string_view kRemainder = "Remainder: ";
// Written for a zero quotient or remainder, which prints as nothing elsewhere.
inline constexpr char kZero = '0';
inline constexpr std::string_view kStoreQuotientQuestion = "Store quotient ";
inline constexpr std::string_view kQuotientStored = "Quotient has been stored as polynomial ";
inline constexpr std::string_view kStoreRemainderQuestion = "Store remainder ";
inline constexpr std::string_view kRemainderStored = "Remainder has been stored as polynomial ";

// ---- gcd

inline constexpr std::string_view kGcdStart = "Gcd of some polynomials. Enter = to finish.";
inline constexpr std::string_view kGcdPrompt = "Polynomial number: ";
inline constexpr std::string_view kGcdMissingBefore = "The polynomial number ";
inline constexpr std::string_view kGcdMissingAfter = " doesn't exist";
// States how many polynomials cmd_gcd.cpp takes at most.
inline constexpr std::string_view kGcdTooMany = "I can't do gcd for more than 1000 polynomials.";
inline constexpr std::string_view kGcdNone = "No polynomial was entered.";
inline constexpr std::string_view kGcdOfOne = "Gcd for polynomial:";
inline constexpr std::string_view kGcdOfSeveral = "Gcd for polynomials:";
// Ends every named polynomial but the last, before its end of line.
inline constexpr char kGcdSeparator = ',';
inline constexpr std::string_view kGcdIs = "is:";
inline constexpr std::string_view kStoreGcdQuestion = "Store gcd ";
inline constexpr std::string_view kGcdStored = "The gcd has been stored as polynomial ";

// ---- The progress line of a long computation at a terminal

// kProgressBefore, the seconds so far, kProgressAfter.
inline constexpr std::string_view kProgressBefore = "working... ";
inline constexpr std::string_view kProgressAfter = " s (Ctrl-C stops)";

} // namespace message
