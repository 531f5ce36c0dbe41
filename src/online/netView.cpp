#include "online/netView.h"

#include "online/matchNet.h"
#include "platform/scene/game_object.h"

namespace village {

void netView::update() {
    // Updates run after every start of the frame, so the whole object is set up by now.
    ready_ = true;
}

void netView::onDestroy() {
    if (matchNet* s = session()) s->dropView(viewId, *this);
}

matchNet* netView::session() const {
    return matchNet::of(engine());
}

bool netView::isMine() const {
    const matchNet* s = session();
    return s && owner != 0 && owner == s->localPlayer();
}

bool netView::rpc(const std::string& method, const NetArgs& args) {
    matchNet* s = session();
    return s && s->send(*this, method, args);
}

void netView::visit(Fields& f) {
    f("viewId", viewId);
    f("owner", owner);
}

}  // namespace village
