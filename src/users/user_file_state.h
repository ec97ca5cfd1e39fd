// The user file as the board is bound to it, and the one shared record buffer.
#pragma once

#include <string>

#include "users/user_record.h"

namespace virl {

struct UserFile {
  std::string file_name;  // user_path + "USERIDS.BBS", bound at every call cycle
  UserRecord buffer;      // the shared record buffer: whichever record was read last
  // How the last AskUserName answer came back without a search.
  bool name_answer_empty = false;
  bool name_answer_query = false;
};

}  // namespace virl
