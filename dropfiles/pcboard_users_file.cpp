#include "dropfiles/pcboard_users_file.h"

#include "dropfiles/binary_fields.h"
#include "dropfiles/drop_file_reading.h"
#include "dropfiles/drop_port.h"
#include "platform/os/failure.h"
#include "platform/files/files.h"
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

int64_t RecordOffset(const DoorSession& s) {
    return (static_cast<int64_t>(s.userRecord) - 1) * kRecordLength;
}

/// Characters `first` (1-based) to `first + count - 1` of `text`, as far as it has them.
std::string_view Middle(std::string_view text, size_t first, size_t count) {
    if (first > text.size()) return {};
    return text.substr(first - 1, count);
}

std::string_view LastTwo(std::string_view text) {
    return text.size() > 2 ? text.substr(text.size() - 2) : text;
}

}  // namespace

std::string LastCallDateOfYymmdd(std::string_view yymmdd) {
    return std::string(Middle(yymmdd, 3, 2)) + "-" + std::string(Middle(yymmdd, 5, 2)) + "-" +
           std::string(Middle(yymmdd, 1, 2));
}

std::string YymmddOfLastCallDate(std::string_view mmddyy) {
    return std::string(LastTwo(mmddyy)) + std::string(Middle(mmddyy, 1, 2)) +
           std::string(Middle(mmddyy, 4, 2));
}

void ReadUsersFileRecord(DoorSession& s, bool wholeRecord) {
    if (s.userRecord < 1) {
        RaiseFailure(63, 0,
                     s.usersFilePath + ": bad record number " + std::to_string(s.userRecord));
    }
    try {
        LoadImage(s.usersFilePath, RecordOffset(s), s.usersRecordImage);
    } catch (RuntimeFailure& failure) {
        // A record the file does not hold whole is no record of this caller's.
        if (failure.number == 62) failure.number = 63;
        throw;
    }
    const UsersFileRecord& image = s.usersRecordImage;
    s.lastCallDate = LastCallDateOfYymmdd(FieldText(image, kLastDateOn, kDateWidth));
    s.lastFileScanDate = FieldText(image, kLastFileScan, kDateWidth);
    s.expirationDate = FieldText(image, kExpiry, kDateWidth);
    if (!wholeRecord) return;
    s.city = FieldTrimmed(image, kCity, kCityWidth);
    s.dataPhone = FieldTrimmed(image, kDataPhone, kPhoneWidth);
    s.homePhone = FieldTrimmed(image, kHomePhone, kPhoneWidth);
    s.expertMode = FieldText(image, kExpertMode, 1);
    s.defaultProtocol = FieldText(image, kProtocol, 1);
    s.securityLevel = FieldByte(image, kSecurityLevel);
    s.timesOn = FieldI16(image, kTimesOn);
    s.pageLength = FieldByte(image, kPageLength);
    s.totalUploads = FieldI16(image, kUploads);
    s.totalDownloads = FieldI16(image, kDownloads);
    s.userComment = FieldText(image, kComment, kCommentWidth);
    s.elapsedTimeOn = FieldI16(image, kMinutesToday);
}

bool IsCallersRecord(const DoorSession& s) {
    const std::string name = FieldCleaned(s.usersRecordImage, kName, kNameWidth);
    const std::string caller(TrimBlanks(std::string_view(s.userName).substr(0, kNameWidth)));
    return HoldsText(name) && UpperAscii(name) == UpperAscii(caller);
}

void RequireCallersRecord(const DoorSession& s) {
    if (IsCallersRecord(s)) return;
    RaiseFailure(63, 0,
                 ShownPath(s.usersFilePath) + ": record " + std::to_string(s.userRecord) +
                     " is not the account of " + s.userName);
}

UsersFileRecord UsersFileRecordForWriting(const DoorSession& s) {
    UsersFileRecord image = s.usersRecordImage;
    PutText(image, kCity, kCityWidth, s.city);
    PutText(image, kDataPhone, kPhoneWidth, s.dataPhone);
    PutText(image, kHomePhone, kPhoneWidth, s.homePhone);
    PutText(image, kLastDateOn, kDateWidth, YymmddOfLastCallDate(s.lastCallDate));
    PutText(image, kExpertMode, 1, s.expertMode);
    PutText(image, kProtocol, 1, s.defaultProtocol);
    PutText(image, kLastFileScan, kDateWidth, s.lastFileScanDate);
    PutByte(image, kSecurityLevel, s.securityLevel);
    PutI16(image, kTimesOn, s.timesOn);
    PutByte(image, kPageLength, s.pageLength);
    PutI16(image, kUploads, s.totalUploads);
    PutI16(image, kDownloads, s.totalDownloads);
    PutText(image, kComment, kCommentWidth, s.userComment);
    PutText(image, kExpiry, kDateWidth, s.expirationDate);
    return image;
}

void WriteUsersFileRecord(const DoorSession& s, const UsersFileRecord& record) {
    if (s.userRecord < 1) {
        RaiseFailure(63, 0,
                     s.usersFilePath + ": bad record number " + std::to_string(s.userRecord));
    }
    RequireCallersRecord(s);
    WriteAt(s.usersFilePath, RecordOffset(s), ImageBytes(record));
}

}  // namespace zorvane
