/*
 * Supplies the default call names that each ServerConfig starts with in ownerOnlyCalls.
 */
#include "server/server_config.h"

namespace village {

std::set<std::string> defaultOwnerOnlyCalls() {
    return {"spondRpc",         "rpcSpeed",      "RpcFightAll",     "RpcStopAll",
            "rpcSetHomeHealth", "RpcbackPeople", "RpcnormalPeople", "Rpcleave"};
}

}  // namespace village
