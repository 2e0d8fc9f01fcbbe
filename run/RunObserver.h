// What the run tells whoever watches it: the progress events (for the
// dialog that shows it), and what became of each item, through the one
// event every report hears (removal/ItemOutcome.h).
#pragma once

#include "platform/CString.h"
#include "removal/ItemKind.h"
#include "removal/ItemOutcome.h"

class CRunObserver : public COutcomeListener {
 public:
  // While the record is read and the lists are built.
  virtual void OnLoading() {}
  // The lists are ready: total is the number of steps of the run.
  virtual void OnListsReady(int /*total*/) {}
  virtual void OnPhaseBegin(RunPhase) {}
  virtual void OnPhaseEnd(RunPhase) {}
  // The item about to be acted on, of kind: its path as the record spells
  // it for components, files and folders; empty for registry items and
  // shell objects, which show none. An item passed over (an empty file
  // path, a component or shell object the run does not act on) is not
  // shown. The text lives in the document (or is a constant) and stays
  // valid while the run's document does.
  virtual void OnItem(ItemKind, const CString& /*path*/) {}
  // A step that can hold the run for a while (a component's registration
  // code runs, or a program is waited for) is about to start.
  virtual void OnBlockingStep() {}
  // One step of progress is done.
  virtual void OnStep() {}
  // The run is over: its last step is done.
  virtual void OnRunDone() {}
};

// Tells two observers the same: the report of a run and the dialog that
// shows it.
class CRunObserverPair : public CRunObserver {
 public:
  CRunObserverPair(CRunObserver& first, CRunObserver& second) : m_first(first), m_second(second) {}

  void OnLoading() override { Both([&](CRunObserver& o) { o.OnLoading(); }); }
  void OnListsReady(int total) override { Both([&](CRunObserver& o) { o.OnListsReady(total); }); }
  void OnPhaseBegin(RunPhase phase) override { Both([&](CRunObserver& o) { o.OnPhaseBegin(phase); }); }
  void OnPhaseEnd(RunPhase phase) override { Both([&](CRunObserver& o) { o.OnPhaseEnd(phase); }); }
  void OnItem(ItemKind kind, const CString& path) override { Both([&](CRunObserver& o) { o.OnItem(kind, path); }); }
  void OnBlockingStep() override { Both([&](CRunObserver& o) { o.OnBlockingStep(); }); }
  void OnStep() override { Both([&](CRunObserver& o) { o.OnStep(); }); }
  void OnItemDone(const CItemOutcome& outcome) override { Both([&](CRunObserver& o) { o.OnItemDone(outcome); }); }
  void OnRunDone() override { Both([&](CRunObserver& o) { o.OnRunDone(); }); }

 private:
  template <typename Call>
  void Both(Call call) {
    call(m_first);
    call(m_second);
  }
  CRunObserver& m_first;
  CRunObserver& m_second;
};
