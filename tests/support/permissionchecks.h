#pragma once
// Holds the calling thread to the file permissions as they are written, also when the tests run
// as root: while the object lives, the thread's capabilities to read, search and write past them
// are off. Capabilities belong to a thread: threads already running keep theirs, threads started
// meanwhile begin without them. Without root nothing changes.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TPermissionChecks {
public:
  TPermissionChecks() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~(Bit(CAP_DAC_OVERRIDE) | Bit(CAP_DAC_READ_SEARCH) | Bit(CAP_FOWNER));
    active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~TPermissionChecks() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  TPermissionChecks(const TPermissionChecks&) = delete;
  TPermissionChecks& operator=(const TPermissionChecks&) = delete;

  // False when the capabilities could not be lowered: a root thread still passes every check.
  bool Active() const { return active_ || ::geteuid() != 0; }

private:
  static unsigned Bit(int capability) { return 1u << capability; }

  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};
