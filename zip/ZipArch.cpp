// TZipArchiver's state, property writes and fault reporting, and the
// construction of EZipArchiver from message ids.
#include "zip/ZipArch.h"

#include <string.h>  // explicit_bzero

#include "zip/ZipCodePage.h"

namespace {

constexpr std::size_t PasswordLimit = 255;

std::string MissingText(int id) {
    return MissingTextPrefix + std::to_string(id);
}

// Overwrites a password's bytes before its memory is reused or freed.
void WipePassword(std::string& password) {
    if (!password.empty())
        explicit_bzero(password.data(), password.size());
    password.clear();
}

}  // namespace

EZipArchiver EZipArchiver::ForMessage(int id, bool display) {
    const char* text = FindMessageText(id);
    return EZipArchiver(id, text ? text : MissingText(id), display);
}

EZipArchiver EZipArchiver::ForMessageNumber(int id, std::int64_t number) {
    const char* text = FindMessageText(id);
    return EZipArchiver(id, text ? FormatMessageText(text, {number}) : MissingText(id), true);
}

EZipArchiver EZipArchiver::ForMessageText(int id, const std::string& argument) {
    const char* text = FindMessageText(id);
    return EZipArchiver(id, text ? FormatMessageText(text, {argument}) : MissingText(id), true);
}

EZipArchiver EZipArchiver::ForMessageWithDetail(int id, const std::string& detail) {
    const char* text = FindMessageText(id);
    return EZipArchiver(id, (text ? std::string(text) : MissingText(id)) + detail, true);
}

TZipArchiver::TZipArchiver(Toolkit& toolkit, VolumeSystem& volumes)
    : toolkit_(toolkit), volumes_(volumes) {}

// The component releases no engine and closes no file here: the owner unloads
// the engine, and every operation closes what it opened before it returns.
TZipArchiver::~TZipArchiver() {
    ClearEntries();
    WipePassword(password_);
}

void TZipArchiver::SetZipFilename(const std::string& value) {
    zipFilename_ = value;
    List();
}

void TZipArchiver::SetPassword(const std::string& value) {
    WipePassword(password_);
    // Assigned into the wiped buffer: no copy of the secret is left behind.
    password_.assign(value, 0, Utf8PrefixLength(value, PasswordLimit));
}

void TZipArchiver::SetDLLDirectory(const std::string& value) {
    if (value == dllDirectory_)
        return;
    dllDirectory_ = value;
    if (!dllDirectory_.empty() && dllDirectory_.back() == '/')
        dllDirectory_.pop_back();
}

void TZipArchiver::ReportMessage(int id) {
    const char* text = FindMessageText(id);
    const std::string message = text ? text : MissingText(id);
    lastMessage_ = message;
    lastErrorCode_ = id;
    if (!unattended_)
        toolkit_.showMessage(message);
    FireComponentReport(id, message);
    if (OnMessage)
        OnMessage(*this, 0, message);
}

void TZipArchiver::FireComponentReport(int id, const std::string& text) {
    if (OnReport)
        OnReport(*this, ZipReport{ReportOrigin::Component, id, SeverityOfComponentId(id), text});
}

std::string TZipArchiver::LoadMessageText(int id, const std::string& fallback) const {
    const char* text = FindMessageText(id);
    return text ? text : fallback;
}

void TZipArchiver::ReportException(const EZipArchiver& e) {
    if (e.ShowToUser() && !unattended_)
        toolkit_.showMessage(e.Message());
    lastErrorCode_ = e.MessageId();
    lastMessage_ = e.Message();
    FireComponentReport(e.MessageId(), e.Message());
    if (OnMessage)
        OnMessage(*this, 0, e.Message());
}

void TZipArchiver::ClearEntries() {
    entries_.clear();
}
