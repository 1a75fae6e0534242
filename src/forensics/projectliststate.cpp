/*
 * Reads the stored address and account one after another and hands them to the shared
 * DraftDataModel, which does the fetching. open() delays this by a timer, while the refresh starts
 * it at once.
 */
#include "projectliststate.h"

#include "draftdatamodel.h"

#include <platform.h>
#include <preferences.h>

void ProjectListState::open()
{
    DraftDataModel *model = DraftDataModel::instance();
    // The emptiness test runs when the timer fires, so projects that arrived meanwhile prevent a
    // second fetch.
    Platform::instance()->setTimeout([model] {
        if (model->projects()->isEmpty())
            reloadProjectList(model);
    }, kFirstFetchDelayMs);
}

void ProjectListState::reloadProjectList()
{
    reloadProjectList(DraftDataModel::instance());
}

QCoro::Task<> ProjectListState::reloadProjectList(DraftDataModel *model)
{
    Preferences *preferences = Preferences::instance();
    const StoredValue<QString> host = co_await preferences->getStringValue(Preferences::kHost);
    const StoredValue<QString> user = co_await preferences->getStringValue(Preferences::kDraftUser);
    const StoredValue<QString> password = co_await preferences->getStringValue(Preferences::kDraftPasswd);
    model->getProjectList(host.value, user.value, password.value);
}
