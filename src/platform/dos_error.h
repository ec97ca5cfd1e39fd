// DOS error numbers as the board's run-time reports them, the translation from host errno
// values, and the run-time error exit that ends the program on an unexpected failure.
#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace virl {

// DOS function errors (1..18) and the run-time's I/O errors (100..106).
inline constexpr int kDosOk = 0;
inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosTooManyOpenFiles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosInvalidHandle = 6;
inline constexpr int kDosInvalidDrive = 15;
inline constexpr int kDosNotSameDevice = 17;
inline constexpr int kDosDiskReadError = 100;
inline constexpr int kDosDiskWriteError = 101;
inline constexpr int kDosFileNotOpen = 103;

// Which way the failed operation moved data; errors with no DOS equivalent become a disk
// read error on the read side and a disk write error on the write side.
enum class IoDirection { kRead, kWrite };

int DosErrorFromErrno(int errno_value, IoDirection direction);

// A value or the DOS error number that prevented it. Nothing in the platform layer throws.
template <typename T>
class DosResult {
 public:
  DosResult(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  static DosResult Failure(int error) { return DosResult(FailureTag{}, error); }

  bool ok() const { return error_ == kDosOk; }
  int error() const { return error_; }
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }

 private:
  // A failure without a number would read as success with no value behind it.
  struct FailureTag {};
  DosResult(FailureTag, int error) : error_(error == kDosOk ? kDosDiskReadError : error) {}

  std::optional<T> value_;
  int error_ = kDosOk;
};

// Told the error number before the program ends; the program installs one that writes on the
// local console and shuts the front end down. It must not return into the board's logic.
using RuntimeErrorHandler = std::function<void(int error)>;

// Installs `handler` (empty: none) and returns the one it replaces.
RuntimeErrorHandler SetRuntimeErrorHandler(RuntimeErrorHandler handler);

// Ends the program as the board's run-time did: the handler runs, "Runtime error N" goes to
// stderr, and the process exits with status N. std::exit, not _Exit, so that stdio buffers
// are flushed and exit handlers (restoring the terminal) run. A second failure while the
// first is being reported writes both numbers and leaves at once (_Exit) with the first.
[[noreturn]] void RuntimeError(int error);

// The board treats unexpected I/O failures as fatal.
inline void CheckDos(int error) {
  if (error != kDosOk) RuntimeError(error);
}

template <typename T>
T OrDie(DosResult<T> result) {
  if (!result.ok()) RuntimeError(result.error());
  return std::move(result).value();
}

}  // namespace virl
