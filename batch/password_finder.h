// Finds the password of an encrypted archive before it is unpacked. Each
// candidate is tried on one encrypted entry by a test decode (the engine's
// check byte or AES verifier, then the CRC or the authentication code), so a
// wrong password never writes an entry. The candidates, in order: the
// password that last opened an archive of this run, the settings' passwords,
// and, when the settings allow it, up to three answers of the observer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "batch/batch_archiver.h"
#include "batch/batch_result.h"
#include "batch/batch_settings.h"

class BatchObserver;

// Overwrites a secret's bytes (the compiler may not drop it) and empties it.
void wipeSecret(std::string& secret);

enum class PasswordSearch {
    NotNeeded,  // nothing encrypted, or no password source at all: unpack as it is
    Found,      // the component has the password that opened the test entry
    Unchecked,  // no entry could be test-decoded; the first candidate is set
    NoneFits,   // no candidate opened it: the archive is not unpacked
    Cancelled   // the observer cancelled during a check
};

// How one candidate fared on one test entry.
enum class ProbeVerdict {
    Opens,       // decoded and checked out
    Rejected,    // wrong password: the check byte or the AES verifier says so
    Damaged,     // passed that quick check, then the data, CRC or authentication
                 // failed: a damaged entry, or (1 in 256 for ZipCrypto) a wrong
                 // password; the candidate is tried on the next entry
    Undecidable  // the entry cannot say: not matched, unsupported, unreadable
};

class PasswordFinder {
  public:
    // `runOptions` are the extraction options the run set; they are put
    // back after each test decode.
    PasswordFinder(BatchArchiver& archiver, BatchObserver& observer, const BatchSettings& settings,
                   ExtrOpts runOptions);
    ~PasswordFinder();
    PasswordFinder(const PasswordFinder&) = delete;
    PasswordFinder& operator=(const PasswordFinder&) = delete;

    // Searches the password of the archive whose directory the component
    // read last. The component's report and progress handlers are replaced
    // while it tests: the caller attaches its own again afterwards.
    PasswordSearch find(const ArchiveResult& archive);

    // The entry the last search tested candidates on (as the component names it).
    const std::string& testedEntry() const { return testedEntry_; }

  private:
    ProbeVerdict tryCandidate(const std::string& password);
    ProbeVerdict probe(const std::string& password, const ZipDirEntry& entry);
    PasswordSearch accept(const std::string& password, bool checked);

    BatchArchiver& archiver_;
    BatchObserver& observer_;
    const std::vector<std::string>& passwords_;
    bool ask_;
    ExtrOpts runOptions_;

    std::string lastWorked_;
    std::vector<const ZipDirEntry*> probes_;
    std::size_t probeIndex_ = 0;
    std::string testedEntry_;
    bool cancelled_ = false;
};

// The encrypted file entries a password can be tested on, the fittest
// first: smallest non-empty ones (cheap to decode, and an empty one proves
// little), then the empty ones; directories are left out.
std::vector<const ZipDirEntry*> passwordTestEntries(const std::vector<ZipDirEntry>& entries);

// True when an entry of the directory is encrypted.
bool hasEncryptedEntry(const std::vector<ZipDirEntry>& entries);

// A pattern the engine matches against the entry's name that selects this
// entry: the engine's patterns know only '*' and '?' and no escape, so '*',
// '?' and '\' (a folder separator in names from DOS and Windows hosts, which
// the engine turns into '/') become
// '?'. So does each non-ASCII character (one '?' per UTF-8 sequence): the
// component and the engine each guess the code page of a name without the
// UTF-8 flag, and two guesses among single-byte pages still agree on the
// number of characters.
std::string entryPattern(const std::string& componentName);

// How the reports of one test decode judge the password: `reports` of the
// component and the engine, `passed` entries that checked out (none when the
// pattern met no entry). Entries begun are not counted: the rejoin of a
// multi-disk set reports its parts as files begun too.
ProbeVerdict judgeProbe(const std::vector<ZipReport>& reports, int passed);
