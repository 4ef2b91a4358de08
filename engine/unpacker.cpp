// The two exported entries of libunpacker.so: they read the job, open the
// archive, run the extraction and turn its events into callbacks. Nothing
// escapes them as an exception.
#include "engine/unpacker.h"

#include <fcntl.h>
#include <string.h>  // explicit_bzero
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

#include "engine/archive_source.h"
#include "engine/extraction.h"
#include "engine/job_settings.h"
#include "engine/library_versions.h"
#include "engine/messages.h"
#include "engine/names.h"
#include "engine/target_folder.h"

// Turns a raw job record into settings, runs the extraction and reports to the caller through one
// callback sink. UnpackerExec builds the sink first, then reads the settings and hands both to
// runJob, which opens the archive and the target folder before extraction starts. Failures on the
// way become message events, and the finishing event is attempted last for every non-null job.
#define UNPACKER_EXPORT __attribute__((visibility("default")))

namespace unpacker {
namespace {

// The value, 161, is above the compact-layout threshold of 152, and tells callers that the job's
// TargetFolder word is honoured.
constexpr int32_t kEngineVersion = UNPACKER_TARGET_FOLDER_VERSION;

// Copies a UTF-8 text into the record, cut at a character boundary.
void putText(UnpackerCallbackRecord& record, const std::string& text) {
    // One byte is kept for the terminator, so at most 511 bytes are copied. If a two-byte
    // character occupies bytes 510 and 511 of a longer text, byte 511 is a continuation byte, the
    // length drops to 510 and the whole character is left out.
    size_t length = std::min(text.size(), sizeof record.MessageText - 1);
    while (length > 0 && length < text.size() &&
           (static_cast<uint8_t>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::memcpy(record.MessageText, text.data(), length);
    record.MessageText[length] = '\0';
}

class CallbackSink {
  public:
    explicit CallbackSink(const UnpackerJobHead& head)
        : callback_(head.CallbackAddress), caller_(head.CallerObject) {}

    // Returns true to go on. Without a callback every event counts as accepted and a reply keeps
    // the value its owner gave it.
    bool deliver(const Event& event) {
        if (callback_ == nullptr) {
            return true;
        }
        UnpackerCallbackRecord record{};
        record.CallerObject = caller_;
        record.Action = event.action;
        record.MessageCode = event.code;
        record.Amount = event.amount;
        putText(record, event.text);
        bool goOn = callback_(&record) == 0;
        // Amount doubles as the answer channel: the callback may overwrite it in the record, and
        // it is copied back even when the callback asks to stop.
        if (event.reply != nullptr) {
            *event.reply = record.Amount;
        }
        return goOn;
    }

  private:
    UnpackerCallback callback_;
    void* caller_;
};

// Returns 0 after a message when the archive or the folder cannot be opened; otherwise the count
// comes from runExtraction.
int32_t runJob(const JobSettings& settings, CallbackSink& callbacks) {
    EventSink sink = [&](const Event& event) { return callbacks.deliver(event); };
    auto message = [&](MessageCode code, const std::string& text) {
        sink(Event{UNPACKER_ACTION_MESSAGE, static_cast<int32_t>(code), 0, text});
    };
    std::string error;
    std::unique_ptr<FileSource> archive = FileSource::open(settings.archiveName, error);
    if (!archive) {
        message(MessageCode::ArchiveUnreadable, printable(settings.archiveName) + ": " + error);
        return 0;
    }
    TargetFolder target =
        settings.targetFolder >= 0 ? TargetFolder(settings.targetFolder) : TargetFolder();
    // A test job writes nothing, so an unavailable folder does not end it. errno still comes from
    // the open in the TargetFolder constructor, so no call that could change it may be put in
    // between.
    if (!settings.test && !target.valid()) {
        message(MessageCode::TargetUnavailable,
                systemError(settings.targetFolder >= 0
                                ? "Der Zielordner des Auftrags kann nicht geöffnet werden"
                                : "Aktueller Ordner kann nicht geöffnet werden",
                            errno));
        return 0;
    }
    bool stopped = false;
    return runExtraction(*archive, settings, settings.test ? nullptr : &target, sink, stopped);
}

}  // namespace
}  // namespace unpacker

extern "C" UNPACKER_EXPORT int32_t UnpackerExec(void* job) {
    using namespace unpacker;
    // Without a record there is no callback address, so not even the finishing event can be sent.
    if (job == nullptr) {
        return 0;
    }
    const auto& head = *static_cast<const UnpackerJobHead*>(job);
    // Built from the head, which both layouts share, so that a job with a bad end marker can still
    // be reported.
    CallbackSink callbacks(head);
    // Assigned only when runJob returns, so the result stays 0 if it throws.
    int32_t extracted = 0;
    try {
        std::optional<JobSettings> settings = readJobSettings(job);
        // The job's copy of the password is overwritten however the job ends.
        struct WipePassword {
            std::optional<JobSettings>& settings;
            // Runs before settings is destroyed, also while an exception unwinds. explicit_bzero
            // is used because a plain memset on memory about to be freed may be optimised away.
            ~WipePassword() {
                if (settings && !settings->password.empty())
                    explicit_bzero(settings->password.data(), settings->password.size());
            }
        } wipePassword{settings};
        if (!settings) {
            callbacks.deliver(Event{UNPACKER_ACTION_MESSAGE,
                                    static_cast<int32_t>(MessageCode::BadJob), 0,
                                    "Der Auftrag hat keine gültige Endmarke"});
        } else {
            extracted = runJob(*settings, callbacks);
        }
    } catch (const std::exception& e) {
        // Building the text can throw as well, and no exception may cross the C interface.
        try {
            callbacks.deliver(Event{UNPACKER_ACTION_MESSAGE,
                                    static_cast<int32_t>(MessageCode::InternalError), 0,
                                    std::string("Interner Fehler: ") + e.what()});
        } catch (...) {
        }
    } catch (...) {
    }
    // Kept outside the first try block so that it follows success, a bad job and an exception
    // alike.
    try {
        callbacks.deliver(Event{UNPACKER_ACTION_JOB_FINISHED, 0, 0, {}});
    } catch (...) {
    }
    return extracted;
}

extern "C" UNPACKER_EXPORT int32_t GetUnpackerVersion(void) {
    return unpacker::kEngineVersion;
}

extern "C" UNPACKER_EXPORT const char* GetUnpackerLibraries(void) {
    return unpacker::libraryVersions();
}
