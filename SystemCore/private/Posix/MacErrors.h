// The File Manager style result codes that the native file layer keeps as its last error, and their mapping
// from errno. Callers and tests compare against these numbers, so the codes keep their traditional values.
#pragma once

#include <cerrno>
#include <cstdint>

namespace Nimbrel::SystemCore::Posix::MacErrors {

inline constexpr std::int32_t kNoErr = 0;
inline constexpr std::int32_t kDirFulErr = -33;
inline constexpr std::int32_t kDskFulErr = -34;
inline constexpr std::int32_t kIoErr = -36;
inline constexpr std::int32_t kBdNamErr = -37;
inline constexpr std::int32_t kFnfErr = -43;
inline constexpr std::int32_t kWPrErr = -44;
inline constexpr std::int32_t kFBsyErr = -47;
inline constexpr std::int32_t kDupFNErr = -48;
inline constexpr std::int32_t kParamErr = -50;
inline constexpr std::int32_t kPermErr = -54;
inline constexpr std::int32_t kMemFullErr = -108;
inline constexpr std::int32_t kDirNFErr = -120;
inline constexpr std::int32_t kErrFSNotAFile = -1302;
inline constexpr std::int32_t kDiffVolErr = -1303;
inline constexpr std::int32_t kErrFSNoMoreItems = -1417;
inline constexpr std::int32_t kAfpAccessDenied = -5000;

// The code for a failed system call's errno; 0 gives 0, an errno without a counterpart gives kIoErr.
inline std::int32_t fromErrno(int error)
{
    switch (error) {
    case 0: return kNoErr;
    case ENOENT: return kFnfErr;
    case ENOTDIR: return kDirNFErr;
    case EEXIST: return kDupFNErr;
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY: return kFBsyErr;
    case EACCES:
    case EPERM: return kAfpAccessDenied;
    case EROFS: return kWPrErr;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDskFulErr;
    case ENAMETOOLONG: return kBdNamErr;
    case EINVAL:
    case ELOOP: return kParamErr;
    case EISDIR: return kErrFSNotAFile;
    case EXDEV: return kDiffVolErr;
    case ENOMEM: return kMemFullErr;
    case EMLINK: return kDirFulErr;
    default: return kIoErr;
    }
}

} // namespace Nimbrel::SystemCore::Posix::MacErrors
