/*
 * Carries the caller's account between one fixed-length record of the users file and the session.
 * ReadUsersFileRecord keeps the bytes and fills the session, RequireCallersRecord compares the
 * name in the kept bytes with the session's, and UsersFileRecordForWriting lays the session's
 * values over a copy that WriteUsersFileRecord puts back. The read must come first, as the later
 * steps rest on the kept record. The file's path, the record number and the caller's name must be
 * in the session beforehand.
 */
#include "dropfiles/pcboard_users_file.h"

#include "dropfiles/binary_fields.h"
#include "dropfiles/drop_file_reading.h"
#include "dropfiles/drop_port.h"
#include "platform/files/files.h"
#include "platform/os/failure.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

constexpr int64_t kRecordLength = 400;

// Offsets and widths of the record's fields.
constexpr size_t kName = 0;
constexpr size_t kNameWidth = 25;
constexpr size_t kCity = 25;
constexpr size_t kCityWidth = 24;
constexpr size_t kDataPhone = 61;
constexpr size_t kHomePhone = 74;
constexpr size_t kPhoneWidth = 13;
constexpr size_t kLastDateOn = 87;
constexpr size_t kDateWidth = 6;
constexpr size_t kExpertMode = 98;
constexpr size_t kProtocol = 99;
constexpr size_t kLastFileScan = 101;
constexpr size_t kSecurityLevel = 107;
constexpr size_t kTimesOn = 108;
constexpr size_t kPageLength = 110;
constexpr size_t kUploads = 111;
constexpr size_t kDownloads = 113;
constexpr size_t kComment = 123;
constexpr size_t kCommentWidth = 30;
constexpr size_t kMinutesToday = 183;
constexpr size_t kExpiry = 185;

// Record 1 starts at 0 and record 3 at (3 - 1) x 400 = 800. Number 0 would give -400, so both
// callers refuse numbers below 1 before they come here.
int64_t RecordOffset(const DoorSession& s) {
    return (static_cast<int64_t>(s.account.userRecord) - 1) * kRecordLength;
}

/// Characters `first` (1-based) to `first + count - 1` of `text`, as far as it has them.
std::string_view Middle(std::string_view text, size_t first, size_t count) {
    // A start past the end gives an empty part, since substr throws for a position beyond the
    // text.
    if (first > text.size()) return {};
    return text.substr(first - 1, count);
}

// Taking the year from the end lets "05-17-94" and "05-17-1994" both give "94".
std::string_view LastTwo(std::string_view text) {
    return text.size() > 2 ? text.substr(text.size() - 2) : text;
}

}  // namespace

std::string LastCallDateOfYymmdd(std::string_view yymmdd) {
    return std::string(Middle(yymmdd, 3, 2)) + "-" + std::string(Middle(yymmdd, 5, 2)) + "-" +
           std::string(Middle(yymmdd, 1, 2));
}

// "05-17-94" gives "94", "05" and "17", joined to "940517". A date field of six blanks comes back
// as six blanks too, since the hyphens are skipped.
std::string YymmddOfLastCallDate(std::string_view mmddyy) {
    return std::string(LastTwo(mmddyy)) + std::string(Middle(mmddyy, 1, 2)) +
           std::string(Middle(mmddyy, 4, 2));
}

void ReadUsersFileRecord(DoorSession& s, bool wholeRecord) {
    if (s.account.userRecord < 1) {
        RaiseFailure(
            63, 0,
            s.bbs.usersFilePath + ": bad record number " + std::to_string(s.account.userRecord));
    }
    try {
        LoadImage(s.bbs.usersFilePath, RecordOffset(s), s.kept.Of<UsersFileKept>().image);
    } catch (RuntimeFailure& failure) {
        // A record the file does not hold whole is no record of this caller's.
        if (failure.number == 62) failure.number = 63;
        // The failure was caught by reference, so this passes on the same object with the changed
        // number.
        throw;
    }
    const UsersFileRecord& image = s.kept.Of<UsersFileKept>().image;
    s.account.lastCallDate = LastCallDateOfYymmdd(FieldText(image, kLastDateOn, kDateWidth));
    // Unlike the last call date, this date and the expiry stay in the file's own order, so the
    // writer puts them back without conversion.
    s.account.lastFileScanDate = FieldText(image, kLastFileScan, kDateWidth);
    s.account.expirationDate = FieldText(image, kExpiry, kDateWidth);
    if (!wholeRecord) return;
    s.account.city = FieldTrimmed(image, kCity, kCityWidth);
    s.account.dataPhone = FieldTrimmed(image, kDataPhone, kPhoneWidth);
    s.account.homePhone = FieldTrimmed(image, kHomePhone, kPhoneWidth);
    s.account.expertMode = FieldText(image, kExpertMode, 1);
    s.account.defaultProtocol = FieldText(image, kProtocol, 1);
    s.account.securityLevel = FieldByte(image, kSecurityLevel);
    s.account.timesOn = FieldI16(image, kTimesOn);
    s.account.pageLength = FieldByte(image, kPageLength);
    s.account.totalUploads = FieldI16(image, kUploads);
    s.account.totalDownloads = FieldI16(image, kDownloads);
    s.account.userComment = FieldText(image, kComment, kCommentWidth);
    s.account.elapsedTimeOn = FieldI16(image, kMinutesToday);
}

bool IsCallersRecord(const DoorSession& s) {
    const std::string name = FieldCleaned(s.kept.Of<UsersFileKept>().image, kName, kNameWidth);
    // The cut comes before the trim, because cutting at 25 characters can leave a blank at the end
    // that the cleaned name from the file does not have.
    const std::string caller(
        TrimBlanks(std::string_view(s.account.userName).substr(0, kNameWidth)));
    // Without the first test an empty userName would match a record with a blank name.
    return HoldsText(name) && UpperAscii(name) == UpperAscii(caller);
}

void RequireCallersRecord(const DoorSession& s) {
    if (IsCallersRecord(s)) return;
    RaiseFailure(63, 0,
                 ShownPath(s.bbs.usersFilePath) + ": record " +
                     std::to_string(s.account.userRecord) + " is not the account of " +
                     s.account.userName);
}

UsersFileRecord UsersFileRecordForWriting(const DoorSession& s) {
    // The name is not among the fields put in below, so the record keeps the one it was matched
    // by.
    UsersFileRecord image = s.kept.Of<UsersFileKept>().image;
    PutText(image, kCity, kCityWidth, s.account.city);
    PutText(image, kDataPhone, kPhoneWidth, s.account.dataPhone);
    PutText(image, kHomePhone, kPhoneWidth, s.account.homePhone);
    PutText(image, kLastDateOn, kDateWidth, YymmddOfLastCallDate(s.account.lastCallDate));
    PutText(image, kExpertMode, 1, s.account.expertMode);
    PutText(image, kProtocol, 1, s.account.defaultProtocol);
    PutText(image, kLastFileScan, kDateWidth, s.account.lastFileScanDate);
    PutByte(image, kSecurityLevel, s.account.securityLevel);
    PutI16(image, kTimesOn, s.account.timesOn);
    PutByte(image, kPageLength, s.account.pageLength);
    PutI16(image, kUploads, s.account.totalUploads);
    PutI16(image, kDownloads, s.account.totalDownloads);
    PutText(image, kComment, kCommentWidth, s.account.userComment);
    PutText(image, kExpiry, kDateWidth, s.account.expirationDate);
    return image;
}

void WriteUsersFileRecord(const DoorSession& s, const UsersFileRecord& record) {
    if (s.account.userRecord < 1) {
        RaiseFailure(
            63, 0,
            s.bbs.usersFilePath + ": bad record number " + std::to_string(s.account.userRecord));
    }
    // This comes before the write, so a refusal leaves the file unchanged.
    RequireCallersRecord(s);
    WriteAt(s.bbs.usersFilePath, RecordOffset(s), ImageBytes(record));
}

}  // namespace zorvane
