/*
 * Builds the text naming an FTDI bridge from its serial number, product text and USB bus path, and
 * gives an empty text for every other bridge kind.
 */
#include "link/bridge_identity.h"

Text BridgeIdentityText(const BridgeIdentity& identity)
{
    if (identity.kind != u"ftdi")
        return {};
    Text text = identity.serial.empty() ? Text(u"КЦУ через мост FTDI без серийного номера")
                                        : u"КЦУ через мост FTDI, серийный номер " + identity.serial;
    text += u" (";
    if (!identity.description.empty())
        text += u"«" + identity.description + u"», ";
    return text + u"USB " + identity.busPath + u")";
}
