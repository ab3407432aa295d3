#pragma once

#include <utility>

namespace qm {

// Puts a screen together for the shell: the view over a model made outside
// it (with whatever else the view takes), then the model handed to the view,
// so that whoever retires the view (a window, the tray) retires the model
// with it.
//
//     return hostScreen<MaintenanceView>(new MaintenanceModel({context.state}));
template <typename View, typename Model, typename... Args>
View *hostScreen(Model *model, Args &&...args)
{
    auto *view = new View(*model, std::forward<Args>(args)...);
    model->setParent(view);
    return view;
}

} // namespace qm
