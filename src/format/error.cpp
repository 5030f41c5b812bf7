#include "format/error.h"

namespace format {

void Fail(ErrorCode code) {
  switch (code) {
    case ErrorCode::kBadArgument:
      throw Error(code, "bad argument");
    case ErrorCode::kOverflow:
      throw Error(code, "overflow");
    case ErrorCode::kPastEnd:
      throw Error(code, "input past end");
  }
  throw Error(code, "format error");
}

}  // namespace format
