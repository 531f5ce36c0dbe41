/*
 * Builds the set on the first call and returns the same one afterwards.
 */
#include "services/outside_services.h"

namespace village {

OutsideServices& outside() {
    static OutsideServices services;
    return services;
}

}  // namespace village
