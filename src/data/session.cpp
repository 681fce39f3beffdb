/*
 * Gives every caller the one Session, made on first use.
 */
#include "session.h"

namespace sl {
Session &session()
{
    static Session s;
    return s;
}
} // namespace sl
