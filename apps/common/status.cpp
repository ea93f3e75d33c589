#include "apps/common/status.h"

#include <vintaro/vintaro.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <system_error>

namespace vtr::app {

int refuseArguments(std::string_view program, std::ostream& err) {
    err << program << ": this build takes no options (it was built without CLI11)\n";
    return kExitUsage;
}

namespace {

// Passes every write to the stream buffer below it, unbuffered, and keeps the system's reason for
// the first write that fails: by the end of the run, when the failure is noticed, errno has long
// been reset or overwritten.
class ReasonKeeper : public std::streambuf {
  public:
    explicit ReasonKeeper(std::streambuf* below) : below_(below) {}
    std::streambuf* below() const { return below_; }
    // The errno of the first failure, or 0.
    int reason() const { return reason_; }

    // Runs `write`, a call on the buffer below that reports failure as `failed(result)`, with
    // errno cleared before and restored after; keeps errno when the call failed.
    template <typename Write, typename Failed>
    auto watch(Write write, Failed failed) {
        const int saved = errno;
        errno = 0;
        const auto result = write();
        if (failed(result) && reason_ == 0) reason_ = errno;
        errno = saved;
        return result;
    }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return watch([&] { return below_->sputc(traits_type::to_char_type(c)); },
                     [](int_type r) { return traits_type::eq_int_type(r, traits_type::eof()); });
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        return watch([&] { return below_->sputn(s, n); },
                     [n](std::streamsize r) { return r != n; });
    }
    int sync() override {
        return watch([&] { return below_->pubsync(); }, [](int r) { return r != 0; });
    }

  private:
    std::streambuf* below_;
    int reason_ = 0;
};

// Puts a ReasonKeeper between `out` and its buffer for as long as it lives.
class KeptReason {
  public:
    explicit KeptReason(std::ostream& out) : out_(out), keeper_(out.rdbuf()) {
        out_.rdbuf(&keeper_);
    }
    ~KeptReason() {
        const std::ios::iostate state = out_.rdstate();
        out_.rdbuf(keeper_.below());
        out_.setstate(state);
    }
    KeptReason(const KeptReason&) = delete;
    KeptReason& operator=(const KeptReason&) = delete;
    ReasonKeeper& keeper() { return keeper_; }

  private:
    std::ostream& out_;
    ReasonKeeper keeper_;
};

}  // namespace

std::optional<int> chooseIsa(std::string_view program, std::ostream& err) {
    try {
        vtr::isa();
    } catch (const std::invalid_argument& e) {
        err << program << ": " << e.what() << '\n';
        return kExitUsage;
    }
    return std::nullopt;
}

int runGuarded(std::string_view program, std::ostream& out, std::ostream& err,
               const std::function<int()>& body, OutputReason reason) {
    std::optional<KeptReason> kept;
    if (reason == OutputReason::kKept) kept.emplace(out);
    int status = kExitOk;
    try {
        status = body();
    } catch (const std::bad_alloc&) {
        err << program << ": out of memory\n";
        status = kExitNoMemory;
    } catch (const std::system_error& e) {
        err << program << ": cannot start a thread: " << e.what() << '\n';
        status = kExitNoMemory;
    }
    errno = 0;
    out.flush();
    // std::cout writes through the C stream stdout, whose buffer may still hold the last bytes;
    // only its flush tells whether they arrived.
    bool lost = out.bad();
    if (&out == &std::cout) {
        const auto flush = [] { return std::fflush(stdout); };
        const int flushed =
            kept ? kept->keeper().watch(flush, [](int r) { return r != 0; }) : flush();
        lost = flushed != 0 || std::ferror(stdout) || lost;
    }
    if (lost) {
        // Without the keeper, only a reason that the last flush gave is known.
        const int code = kept ? kept->keeper().reason() : errno;
        err << program << ": error writing standard output";
        if (code != 0) err << ": " << std::strerror(code);
        err << '\n';
        return kExitOutput;
    }
    return status;
}

}  // namespace vtr::app
