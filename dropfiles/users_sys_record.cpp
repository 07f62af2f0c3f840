/*
 * Moves the caller's account between the raw USERS.SYS image kept in the session and the session's
 * own fields. The version number decides which of the two images is used, so it must be set before
 * the functions that read or build an image run. Reading checks the name in the image first and
 * then fills the fields. Writing starts from a copy of that same image and overwrites chosen
 * fields, so bytes without a put here go back as they came. No file is touched here: the caller
 * loads the image and writes the returned bytes.
 */
#include "dropfiles/users_sys_record.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "dropfiles/binary_fields.h"
#include "dropfiles/drop_file_reading.h"
#include "dropfiles/julian_date.h"

namespace zorvane {
namespace {

// Offsets and widths of the header and record fields.
constexpr size_t kVersion = 0;
constexpr size_t kUpdatedMark = 39;
// Offsets count from the start of the file, so the 40-byte header is included and the name opens
// the record. The text fields follow without gaps: 40 + 26 = 66 for the city, 66 + 25 = 91 for the
// password.
constexpr size_t kName = 40;
constexpr size_t kNameWidth = 26;
constexpr size_t kCity = 66;
constexpr size_t kCityWidth = 25;
constexpr size_t kPassword = 91;
constexpr size_t kPasswordWidth = 13;
constexpr size_t kDataPhone = 104;
constexpr size_t kHomePhone = 118;
constexpr size_t kPhoneWidth = 14;
constexpr size_t kLastDateOn = 132;
constexpr size_t kLastTimeOn = 134;
constexpr size_t kLastTimeOnWidth = 6;
constexpr size_t kExpertMode = 140;
constexpr size_t kProtocol = 141;
constexpr size_t kSecurityLevel = 145;
constexpr size_t kTimesOn = 147;
constexpr size_t kPageLength = 149;
constexpr size_t kUploads = 150;
constexpr size_t kDownloads = 152;
constexpr size_t kDailyDownloadBytes = 154;
constexpr size_t kComment = 158;
constexpr size_t kCommentWidth = 31;
constexpr size_t kMinutesToday = 220;
constexpr size_t kExpiry = 222;
constexpr size_t kLastConference = 226;
constexpr size_t kTotalDownloadBytes = 228;
constexpr size_t kTotalUploadBytes = 232;
constexpr size_t kDeleteFlag = 236;
constexpr size_t kMessagesRead = 250;
constexpr size_t kMessagesLeft = 254;
// The first byte past the 258-byte layout; the alias then ends at 259 + 26 = 285. Both offsets lie
// outside the short image, so their use must stay behind HasAlias.
constexpr size_t kAliasMark = 258;
constexpr size_t kAlias = 259;
constexpr size_t kAliasWidth = 26;

// The fields without which the record is no caller's account; the minutes left and the port
// are PCBOARD.SYS's.
struct AccountField {
    size_t offset;
    size_t width;
    std::string_view carries;
};
constexpr AccountField kAccountFields[] = {
    {kName, kNameWidth, "the caller's name"},
};

bool HasAlias(const DoorSession& s) {
    return s.bbs.usersSysVersion >= kUsersSysAliasVersion;
}

/// The alias as the image holds it: empty when its mark says there is none.
std::string AliasOf(ConstBytes image) {
    // The mark is compared as the character "0", not as a zero byte.
    if (FieldText(image, kAliasMark, 1) == "0") return {};
    return FieldCleaned(image, kAlias, kAliasWidth);
}

}  // namespace

std::span<const uint8_t> UsersSysImageOf(const DoorSession& s) {
    if (HasAlias(s)) return s.kept.Of<UsersSysKept>().image15;
    return s.kept.Of<UsersSysKept>().image;
}

void FillFromUsersSys(DoorSession& s) {
    const ConstBytes image = UsersSysImageOf(s);
    // The image was already picked by the version set earlier; this takes the number from the
    // image itself, and the alias test below relies on it.
    s.bbs.usersSysVersion = FieldI16(image, kVersion);
    s.account.userName = FieldCleaned(image, kName, kNameWidth);
    s.account.city = FieldCleaned(image, kCity, kCityWidth);
    s.account.password = FieldCleaned(image, kPassword, kPasswordWidth);
    s.account.dataPhone = FieldTrimmed(image, kDataPhone, kPhoneWidth);
    s.account.homePhone = FieldTrimmed(image, kHomePhone, kPhoneWidth);
    s.account.expertMode.assign(1, FieldByte(image, kExpertMode) == 1 ? 'Y' : 'N');
    s.account.defaultProtocol = FieldText(image, kProtocol, 1);
    s.account.securityLevel = FieldI16(image, kSecurityLevel);
    s.account.timesOn = FieldI16(image, kTimesOn);
    s.account.pageLength = FieldByte(image, kPageLength);
    s.account.totalUploads = FieldI16(image, kUploads);
    s.account.totalDownloads = FieldI16(image, kDownloads);
    // Copied byte by byte, never turned into a number, so the writer can put back the same four
    // bytes.
    std::array<uint8_t, 4>& dailyBytes = s.kept.Of<UsersSysKept>().dailyDownloadBytes;
    for (size_t i = 0; i < dailyBytes.size(); ++i) {
        dailyBytes[i] = FieldByte(image, kDailyDownloadBytes + i);
    }
    s.account.userComment = FieldCleaned(image, kComment, kCommentWidth);
    s.account.elapsedTimeOn = FieldI16(image, kMinutesToday);
    s.account.lastConference = FieldI16(image, kLastConference);
    s.account.totalDownloadBytes = FieldI32(image, kTotalDownloadBytes);
    s.account.totalUploadBytes = FieldI32(image, kTotalUploadBytes);
    s.account.deleteFlag = FieldByte(image, kDeleteFlag);
    s.account.messagesRead = FieldI32(image, kMessagesRead);
    s.account.messagesLeft = FieldI32(image, kMessagesLeft);
    if (HasAlias(s)) s.account.aliasName = AliasOf(image);
}

// Looks at the image rather than the session fields, so it can refuse a nameless record before
// FillFromUsersSys changes the account.
void RequireUsersSysAccount(const DoorSession& s, const std::string& path) {
    for (const AccountField& field : kAccountFields) {
        if (!HoldsText(FieldText(UsersSysImageOf(s), field.offset, field.width))) {
            RaiseNoAccount(path, std::string(field.carries) + " is empty");
        }
    }
}

// With 30 minutes before the call, an adjustment of 0, games at -5 and 20 minutes used, the result
// is 25, or 45 on a log-off. A sum of 32770 wraps to -32766, which has the same 16 bits.
i16 MinutesOnTodayForWriting(const DoorSession& s) {
    int minutes = s.writeBack.sysopTimeAdjust + s.account.elapsedTimeOn + s.writeBack.gameMinutes;
    if (s.writeBack.logoffOnExit) minutes += s.writeBack.minutesUsed;
    return static_cast<i16>(static_cast<uint16_t>(static_cast<unsigned>(minutes) & 0xFFFFu));
}

std::string UsersSysForWriting(const DoorSession& s, const WallTime& now) {
    const ConstBytes read = UsersSysImageOf(s);
    // Working on a copy leaves the kept image as read, and its length, 258 or 285, sets how many
    // bytes are returned.
    std::vector<uint8_t> bytes(read.begin(), read.end());
    const MutableBytes image(bytes);
    image[kUpdatedMark] = 1;
    // Without a log-off the date stays as read, while the time below is put in either way.
    if (s.writeBack.logoffOnExit)
        PutI16(image, kLastDateOn, JulianDate(now.year, now.month, now.day));
    PutText(image, kLastTimeOn, kLastTimeOnWidth, TimeHhMm(now));
    PutText(image, kProtocol, 1, s.account.defaultProtocol);
    PutI16(image, kSecurityLevel, s.account.securityLevel);
    PutByte(image, kPageLength, s.account.pageLength);
    PutI16(image, kUploads, s.account.totalUploads);
    PutI16(image, kDownloads, s.account.totalDownloads);
    const std::array<uint8_t, 4>& dailyBytes = s.kept.Of<UsersSysKept>().dailyDownloadBytes;
    std::copy(dailyBytes.begin(), dailyBytes.end(), image.begin() + kDailyDownloadBytes);
    PutI16(image, kMinutesToday, MinutesOnTodayForWriting(s));
    // FillFromUsersSys does not read this field, so the day number comes from the session's
    // expiration date and replaces the one in the image.
    PutI16(image, kExpiry, JulianDateOfYymmdd(s.account.expirationDate));
    PutI16(image, kLastConference, s.account.lastConference);
    PutI32(image, kTotalDownloadBytes, s.account.totalDownloadBytes);
    PutI32(image, kTotalUploadBytes, s.account.totalUploadBytes);
    PutByte(image, kDeleteFlag, s.account.deleteFlag);
    PutI32(image, kMessagesRead, s.account.messagesRead);
    PutI32(image, kMessagesLeft, s.account.messagesLeft);
    if (HasAlias(s)) PutText(image, kAlias, kAliasWidth, s.account.aliasName);
    return std::string(ImageBytes(image));
}

}  // namespace zorvane
