// Prismora: set-up, appearance, the per-frame roll with the mess, hints and leaving.
#include "puzzle/prismora.h"

#include <algorithm>
#include <cmath>

#include "core/interface_registry.h"
#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/math/euler.h"
#include "engine/math/random.h"
#include "engine/tween/sequence.h"
#include "fx/closeness_feedback.h"
#include "fx/mesh_effect_changer.h"
#include "fx/reduced_motion.h"
#include "fx/vibration.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/puzzle_config.h"
#include "puzzle/puzzle_links.h"
#include "puzzle/puzzle_messages.h"
#include "puzzle/puzzle_piece_rotation.h"

namespace game {

// Fields a puzzle template sets.
ENGINE_REGISTER_COMPONENT(Prismora, engine::Field("SolutionCheckingFrequency", &Prismora::SolutionCheckingFrequency),
                          engine::Field("PuzzlePiecesParent", &Prismora::PuzzlePiecesParent),
                          engine::Field("MeshEffectChanger", &Prismora::Effects));

namespace {
glm::vec3 ToVec(const FloatTriple& t) { return {t.x, t.y, t.z}; }
}  // namespace

// Within the class the plain name means this method, so the type has to be written with its
// namespace.
game::DragAndRotate* Prismora::DragAndRotate() {
  if (!dragAndRotate_) dragAndRotate_ = GetComponent<game::DragAndRotate>();
  return dragAndRotate_.Get();
}

// Also 0 while no difficulty has been set, so a caller that divides by it must test for 0 first.
int Prismora::SolutionCount() const { return DifficultyConfig ? DifficultyConfig->solutionCount : 0; }

float Prismora::GameTime() const { return static_cast<float>(GetEngine().GetClock().Time()); }

// ---- Init ----

bool Prismora::Init(std::shared_ptr<PrismoraInfo> info, uint8_t currentDifficulty, int numSolvedPuzzles,
                    bool isSelfSolvable, int tutorLock) {
  // The flags are set first because the mess choice below and ConfigurateDifficulty both read
  // them.
  IsSelfSolvable = isSelfSolvable;
  PuzzleInfo = std::move(info);
  IsTutor = tutorLock != 0;
  if (!PuzzleInfo || !PuzzleInfo->difficulties || PuzzleInfo->difficulties->Empty()) {
    engine::Log::Error(PuzzleMessages::NoDifficulties(GetGameObject()));
    return false;
  }

  const IPuzzleConfig& config = GetPuzzleConfig();
  if (IsTutor || IsSelfSolvable) {
    MessTimeUntilSolutionWillBeAvailable = 0;
    MessDeltaAngle = 0;
  } else {
    // A negative time in the record hands the choice to the config, by the number of puzzles
    // solved; 0 is a real value and means no wait.
    MessTimeUntilSolutionWillBeAvailable = PuzzleInfo->messTime;
    if (MessTimeUntilSolutionWillBeAvailable < 0) {
      MessTimeUntilSolutionWillBeAvailable = config.GetMessTime(numSolvedPuzzles);
    }
    MessDeltaAngle = config.GetMessDeltaAngle();
  }
  SolutionCheckingFrequency = config.GetSolutionCheckFreq();
  if (game::DragAndRotate* drag = DragAndRotate()) drag->SetVars();

  // Only direct children are visited, so a piece nested deeper is not handed to this puzzle here.
  if (engine::Transform* parent = PuzzlePiecesParent.Get()) {
    for (engine::Transform* child : parent->Children()) {
      if (auto* rotation = child->GetComponent<PuzzlePieceRotation>()) rotation->Init(this);
    }
  }

  // Has to follow the mess set-up above, because it clears the mess for difficulties above 0 and
  // would otherwise be overwritten. It also creates the DifficultyConfig that the next line reads.
  ConfigurateDifficulty(currentDifficulty);
  InitialPosition = ValidateInitialPosition(DifficultyConfig->initialPosition);

  // Self-solving wins if both flags are set: the tutorial lock is then not applied.
  if (IsSelfSolvable) {
    InitialPosition = std::make_shared<FloatTriple>(180.0f, 90.0f, 90.0f);
    if (game::DragAndRotate* drag = DragAndRotate()) drag->SetEnabled(false);
  } else if (IsTutor) {
    EnableTutorLockMode(tutorLock);
  }

  GetTransform().SetRotation(engine::Euler(ToVec(*InitialPosition)));
  IsInitilized = true;
  RecalculateSolutionCountVariable(false);
  Appear(*InitialPosition, isSelfSolvable, 0.5f);

  // Only a puzzle the player can drag during the appearance needs this: the other two kinds have
  // their drag switched off by now.
  if (!IsTutor && !IsSelfSolvable) {
    if (game::DragAndRotate* drag = DragAndRotate()) drag->OnFirstDragEvent.Add(this, &Prismora::InterruptAppear);
  }
  return true;
}

// ---- difficulty ----

const std::shared_ptr<PuzzleDifficulty>& Prismora::GetPuzzleDifficulty(uint8_t currentDifficulty) const {
  // A difficulty beyond the list falls back to the first entry, which exists because Init refuses
  // an empty list. With one entry, difficulty 2 uses entry 0, but `Difficulty` stays 2 and still
  // selects the hard look.
  int index = currentDifficulty;
  if (index >= PuzzleInfo->difficulties->Count()) index = 0;
  return (*PuzzleInfo->difficulties)[index];
}

// The two triples are cloned rather than shared, so that later changes to the working copy do not
// reach the catalogue's record.
std::shared_ptr<PuzzleDifficulty> Prismora::CopyPuzzleDifficulty(const game::PuzzleDifficulty& source) {
  auto copy = std::make_shared<game::PuzzleDifficulty>();
  copy->solutionCount = source.solutionCount;
  copy->rotationDumpCoef = source.rotationDumpCoef;
  if (source.solutionPrecision) copy->solutionPrecision = std::make_shared<FloatTriple>(*source.solutionPrecision);
  if (source.initialPosition) copy->initialPosition = std::make_shared<FloatTriple>(*source.initialPosition);
  return copy;
}

std::shared_ptr<FloatTriple> Prismora::GetSolutionPrecision() const { return GetPuzzleConfig().GetSolutionPrecision(); }

void Prismora::ValidateCurrentDifficulty() {
  game::PuzzleDifficulty& difficulty = *DifficultyConfig;
  // 0 passes unchanged: the lag factor then becomes 0 and the pieces follow the puzzle's roll
  // directly.
  if (difficulty.solutionCount == 1 || difficulty.solutionCount == 2) {
    engine::Log::Error(PuzzleMessages::SolutionCountTooSmall(GetGameObject()));
    difficulty.solutionCount = 3;
  }
  // Above 360 the whole-degree sector 360 / N in CalculatePuzzlePieceRollAngle would be 0, and the
  // remainder taken with it a division by zero.
  if (difficulty.solutionCount > kMaxSolutionCount) {
    engine::Log::Error(PuzzleMessages::SolutionCountTooLarge(GetGameObject(), difficulty.solutionCount));
    difficulty.solutionCount = kMaxSolutionCount;
  }
  // The negated test also catches NaN. A coefficient above 1 keeps the factor 1 - |sin| / k
  // positive; at 1.1 it goes no lower than about 0.09.
  if (!(difficulty.rotationDumpCoef > 1.0f)) {
    engine::Log::Error(PuzzleMessages::RotationDumpCoefTooSmall(GetGameObject()));
    difficulty.rotationDumpCoef = 1.1f;
  }
  if (!difficulty.solutionPrecision) difficulty.solutionPrecision = GetSolutionPrecision();
}

void Prismora::ConfigurateDifficulty(uint8_t currentDifficulty) {
  Difficulty = currentDifficulty;
  const std::shared_ptr<game::PuzzleDifficulty>& chosen = GetPuzzleDifficulty(currentDifficulty);
  DifficultyConfig = chosen ? CopyPuzzleDifficulty(*chosen) : std::make_shared<game::PuzzleDifficulty>();
  ValidateCurrentDifficulty();
  // What follows applies to player puzzles above difficulty 0: they lose their mess, then 2 gets
  // the hard look and 1 its own solution count.
  if (IsSelfSolvable || IsTutor) return;
  if (currentDifficulty == 0) return;
  DisableMess();
  if (currentDifficulty == 2) {
    if (game::MeshEffectChanger* effects = Effects.Get()) effects->SetHardDifficulty(true);
  } else if (currentDifficulty == 1) {
    // The settings' count replaces N without the 1-or-2 correction; one beyond a full turn (or below 0)
    // would break the mess sectors, so it is cut to the range.
    const int count = GetPuzzleConfig().GetNormalDifficultySolutionCount();
    if (count > kMaxSolutionCount || count < 0) {
      engine::Log::Error(PuzzleMessages::SolutionCountTooLarge(GetGameObject(), count));
    }
    // Clamped as an int before narrowing: 400 becomes 360 and -5 becomes 0, whereas -5 cast
    // straight to uint16_t would wrap to 65531.
    DifficultyConfig->solutionCount = static_cast<uint16_t>(std::clamp(count, 0, static_cast<int>(kMaxSolutionCount)));
    if (DifficultyConfig->solutionPrecision->z < 15.0f) DifficultyConfig->solutionPrecision->z = 15.0f;
  }
}

std::shared_ptr<FloatTriple> Prismora::ValidateInitialPosition(const std::shared_ptr<FloatTriple>& initialPosition) {
  if (initialPosition) return initialPosition;
  // x and y are drawn from 50 to 180 degrees, which puts the start well away from the solution at
  // 0, while the roll may be anywhere in the turn.
  const int x = engine::Random::Range(50, 180);
  const int y = engine::Random::Range(50, 180);
  const int z = engine::Random::Range(0, 360);
  return std::make_shared<FloatTriple>(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void Prismora::EnableTutorLockMode(int tutorLock) {
  game::DragAndRotate* drag = DragAndRotate();
  // The number is cast straight to the enum, so the cases below and the values of EDragAxisLock
  // have to stay in step.
  if (drag) drag->AxisLock = static_cast<EDragAxisLock>(tutorLock);
  switch (tutorLock) {
    case 1:
      InitialPosition = std::make_shared<FloatTriple>(0.0f, 50.0f, 0.0f);
      if (drag) drag->AxisLimits = {0.0f, 75.0f, 0.0f};
      break;
    case 2:
      InitialPosition = std::make_shared<FloatTriple>(50.0f, 0.0f, 0.0f);
      if (drag) drag->AxisLimits = {75.0f, 0.0f, 0.0f};
      break;
    case 3:
      InitialPosition = std::make_shared<FloatTriple>(35.0f, -43.0f, 16.0f);
      // Assigns a new triple instead of writing through the pointer, so whoever shares the old one
      // keeps its values.
      DifficultyConfig->solutionPrecision = std::make_shared<FloatTriple>(35.0f, 35.0f, 35.0f);
      break;
    default:
      break;
  }
  // The drag stays off during the appearance; OnAppearComplete switches it on again for a
  // tutorial.
  if (drag) drag->SetEnabled(false);
}

// IsMessSolutionAvailable is left alone: with the time at 0, UpdateSolutionTimers sets it on its
// next run.
void Prismora::DisableMess() {
  MessTimeUntilSolutionWillBeAvailable = 0;
  MessDeltaAngle = 0;
}

void Prismora::RecalculateSolutionCountVariable(bool isZero) {
  FreqMulDeg2Rad = isZero ? 0.0f : static_cast<float>(SolutionCount()) * 0.5f * kDeg2Rad;
}

// ---- appearance ----

void Prismora::Appear(const FloatTriple& initialPosition, bool isSelfSolvable, float initialScale) {
  // With the factor at 0 the sine term vanishes, so the pieces turn evenly with the puzzle as it
  // spins in. OnAppearComplete restores the factor.
  RecalculateSolutionCountVariable(true);
  engine::Transform& transform = GetTransform();
  transform.SetLocalScale(glm::vec3(initialScale));
  // A self-solving puzzle turns all the way to the solved pose; the others stop at their start
  // orientation.
  const glm::vec3 target = isSelfSolvable ? glm::vec3(0.0f) : ToVec(initialPosition);
  // With reduced motion the puzzle grows in its start pose instead of spinning into it; the appearance
  // keeps its length.
  transform.SetRotation(ReducedMotion::IsOn ? engine::Euler(target)
                                            : engine::Euler(initialPosition.x + 180.0f, initialPosition.y + 180.0f,
                                                            initialPosition.z + 90.0f));
  engine::Tween::Scale(transform, {.to = glm::vec3(1.0f), .duration = kAppearDuration});
  // The callback holds a Ref and checks it, because the puzzle may be gone when the tween ends.
  engine::Ref<Prismora> self = this;
  AppearTween = engine::Tween::Rotate(transform, {.to = target, .duration = kAppearDuration, .onComplete = [self] {
                                                    if (Prismora* puzzle = self.Get()) puzzle->OnAppearComplete();
                                                  }});
}

void Prismora::OnAppearComplete() {
  // Both the tween's own end and InterruptAppear lead here. In the second case the tween is still
  // running and would go on turning the puzzle against the player's drag.
  AppearTween.Kill(false);
  AppearTween = engine::Tween();
  isPlaying_ = true;
  RecalculateSolutionCountVariable(false);
  StartRoutine(CheckSolutionRoutine());
  Vibration::VibrateDefault();
  if (!IsSelfSolvable && !IsTutor) {
    if (IPuzzleScreen* screen = Find<IPuzzleScreen>()) screen->ShowPuzzleUI();
  }
  if (IsTutor) {
    if (game::DragAndRotate* drag = DragAndRotate()) drag->SetEnabled(true);
  }
  // ReportLevel counts from here, so a completed appearance is not part of the reported time.
  GameStartedTime = GameTime();
}

void Prismora::InterruptAppear() {
  // The handler serves one drag only. If the appearance has already ended, the first drag just
  // unsubscribes it and the test below fails.
  if (game::DragAndRotate* drag = DragAndRotate()) drag->OnFirstDragEvent.Remove(this, &Prismora::InterruptAppear);
  // Only the rotation is cut short: the scale tween is not held anywhere, so it carries on to full
  // size.
  if (AppearTween.IsActive() && AppearTween.IsInitialized() && AppearTween.IsPlaying()) OnAppearComplete();
}

// ---- per frame ----

void Prismora::Start() { PuzzleStartTime = static_cast<float>(GetEngine().GetClock().SceneTime()); }

void Prismora::Update() {
  // The order matters: the timer stores the angle just computed, so in the frame the mess time
  // runs out WorkOffMess sees a difference of 0 and not a jump from an old value. RollPieces comes
  // after the angle for the same reason and runs even before Init.
  if (IsInitilized) {
    CalculatePuzzlePieceRollAngle();
    UpdateSolutionTimers();
    WorkOffMess();
    UpdateLook();
  }
  RollPieces();
}

void Prismora::UpdateLook() {
  game::MeshEffectChanger* effects = Effects.Get();
  const glm::quat rotation = GetTransform().Rotation();
  const float closeness = ClosenessOf(rotation, SolutionCount());
  const float strength = ClosenessFeedback::Strength(Difficulty);
  // Only the look needs the effects object; the ticks below work without one.
  if (effects) effects->SetPieceLook(closeness, strength, BackViewOf(rotation));
  // The ticks only while the player turns the puzzle: not while it appears, solves itself or closes.
  if (!isPlaying_ || IsSolved || IsSelfSolvable || strength <= 0.0f) {
    closenessSteps_.Reset(closeness);
  } else if (closenessSteps_.Update(closeness)) {
    Vibration::VibrateTick();
  }
}

void Prismora::OnDisable() {
  // A disabled puzzle's pieces roll themselves (with its last roll angle) until it is enabled again.
  for (const engine::Ref<PuzzlePieceRotation>& ref : pieces_.items) {
    if (PuzzlePieceRotation* piece = ref.Get(); piece && piece->driver_.Get() == this) piece->ResumeUpdate();
  }
}

void Prismora::AddPiece(PuzzlePieceRotation& piece) {
  if (piece.driver_.Get() == this) return;
  // A piece taken from another puzzle is not removed from that puzzle's list here; its RollPieces
  // drops the entry when it finds the driver changed.
  piece.driver_ = this;
  // items, tiltAngles and tilts are parallel, so each addition or removal has to touch all three.
  pieces_.items.emplace_back(&piece);
  pieces_.tiltAngles.emplace_back(-1.0f);  // angles are >= 0: built at the first roll
  pieces_.tilts.PushBack(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void Prismora::RollPieces() {
  PieceList& list = pieces_;
  if (list.items.empty()) return;
  const float roll = puzzlePieceRollAngle_;
  const glm::quat rollTurn = engine::Euler(0.0f, 0.0f, roll);
  // Pieces are children of one parent (which is no piece): its world rotation is inverted once.
  const engine::Transform* parent = PuzzlePiecesParent.Get();
  const glm::quat parentInverse = parent ? glm::inverse(parent->Rotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const engine::ObjectId self = GetObjectId();
  // Which pieces roll this frame, with their tilts brought up to date.
  list.rolled.clear();
  list.rolledTransforms.clear();
  // No increment in the header: a removal moves the last item into place i, which must then be
  // examined too. Only a kept item advances i.
  for (size_t i = 0; i < list.items.size();) {
    PuzzlePieceRotation* piece = list.items[i].Get();
    if (!piece || piece->driver_.Id() != self || piece->Puzzle.Id() != self) {
      // Gone, taken by another puzzle or pointed elsewhere: one that lives rolls itself from now on.
      if (piece && piece->driver_.Id() == self) {
        piece->driver_ = nullptr;
        piece->ResumeUpdate();
        // The passes below no longer reach this piece, so an active one is rotated here to avoid
        // missing the frame.
        if (piece->IsActiveAndEnabled()) piece->Rotate();
      }
      list.items[i] = std::move(list.items.back());
      list.items.pop_back();
      list.tiltAngles[i] = list.tiltAngles.back();
      list.tiltAngles.pop_back();
      list.tilts.RemoveBySwap(i);
      continue;
    }
    if (piece->IsActiveAndEnabled()) {
      glm::vec3& angles = piece->InitialEulerAngles;
      angles.z = roll;
      // The tilt is rebuilt only when x or y has changed. The roll is left out of the comparison,
      // or the cache would miss on nearly every frame in which the puzzle turns.
      if (const glm::vec2 tilt(angles.x, angles.y); tilt != list.tiltAngles[i]) {
        list.tiltAngles[i] = tilt;
        list.tilts.Set(i, engine::Euler(tilt.x, tilt.y, 0.0f));
      }
      // The index stays valid for the rest of the call: later removals only fill places after i,
      // from the end of the list.
      list.rolled.push_back(static_cast<uint32_t>(i));
      list.rolledTransforms.push_back(&piece->GetTransform());
    }
    ++i;
  }
  // Euler(x, y, roll) is qy * qx * qz, so the roll is one more factor on the right of the tilt; all
  // pieces at once.
  RollTilts(list.tilts, rollTurn, parentInverse, list.rotations);
  for (size_t k = 0; k < list.rolled.size(); ++k) {
    const uint32_t i = list.rolled[k];
    engine::Transform& transform = *list.rolledTransforms[k];
    // parentInverse is wrong for a piece that hangs elsewhere, so it gets its world rotation
    // directly. If both parents are null, local and world rotation are the same and no inverse is
    // needed.
    if (transform.GetParent() != parent) {
      transform.SetRotation(list.tilts.Get(i) * rollTurn);
    } else {
      transform.SetLocalRotation(parent ? list.rotations.Get(i) : list.tilts.Get(i) * rollTurn);
    }
  }
}

void Prismora::CalculatePuzzlePieceRollAngle() {
  const float z = engine::EulerAngles(GetTransform().Rotation()).z;
  const float k = DifficultyConfig ? DifficultyConfig->rotationDumpCoef : 1.1f;
  // The sine is 0 at multiples of 360 / N and largest halfway between. With N = 4 and k = 1.1, z =
  // 90 gives sin(180 degrees) = 0 and a roll of 90, while z = 45 gives sin(90 degrees) = 1 and a
  // roll of about 4.1.
  float roll = z * (1.0f - std::fabs(std::sin(z * FreqMulDeg2Rad)) / k);
  puzzlePieceRollAngle_ = roll;
  // The offset below is skipped only when the waiting time is over and the mess angle is used up
  // as well.
  if (IsMessSolutionAvailable && !(MessDeltaAngle > 0.0f)) return;
  const int N = SolutionCount();
  if (N != 0) {
    // The turn is cut into N sectors, and a roll in the first half of one is pushed on by half a
    // sector. With N = 4, s is 90 and h is 45: a roll of 100 has remainder 10 and becomes 145,
    // while 140 has remainder 50 and stays. The push keeps its full size until the mess ends.
    const int s = 360 / N;
    const int h = s / 2;
    const int r = static_cast<int>(roll) % s;
    if (!(r > h)) roll += static_cast<float>(h);
  } else if (!(roll - z > MessDeltaAngle)) {
    // Without solution angles the lag is 0 and roll equals z, so the remaining mess angle itself
    // is added and shrinks as it is worked off.
    roll += MessDeltaAngle;
  }
  puzzlePieceRollAngle_ = roll;
}

void Prismora::UpdateSolutionTimers() {
  if (IsMessSolutionAvailable) return;
  const float elapsed = static_cast<float>(GetEngine().GetClock().SceneTime()) - PuzzleStartTime;
  if (elapsed >= MessTimeUntilSolutionWillBeAvailable) {
    IsMessSolutionAvailable = true;
    MessPrevRotation = puzzlePieceRollAngle_;
  }
}

void Prismora::WorkOffMess() {
  if (!IsMessSolutionAvailable || !(MessDeltaAngle > 0.0f)) return;
  const float d = std::fabs(MessPrevRotation - puzzlePieceRollAngle_);
  MessPrevRotation = puzzlePieceRollAngle_;
  // A third of the movement is taken off, so a 30 degree change of roll removes 10 degrees of
  // mess. The result may end slightly below 0, which is why the tests ask for > 0 and not for !=
  // 0.
  MessDeltaAngle = MessDeltaAngle + d / -3.0f;
}

// ---- hints ----

void Prismora::OnHintAdComplete() {
  DisableMess();
  // The count must be cleared before the factor is recalculated from it. With both at 0 and the
  // mess gone, the pieces follow z without lag or offset.
  if (DifficultyConfig) DifficultyConfig->solutionCount = 0;
  RecalculateSolutionCountVariable(false);
}

void Prismora::LockAxisForHint(EDragAxisLock eDragAxisLock) {
  if (game::DragAndRotate* drag = DragAndRotate()) drag->AxisLock = eDragAxisLock;
  // The current roll is read first and put back in the target, so the hint resets x and y but
  // keeps the z the player has reached.
  const float z = engine::EulerAngles(GetTransform().Rotation()).z;
  engine::Tween::Rotate(GetTransform(), {.to = glm::vec3(0.0f, 150.0f, z), .duration = 0.0f});
}

// ---- leaving ----

std::string Prismora::LevelType(int level) const {
  if (level == -1) return "COLLECTION";
  // A puzzle without a record counts as FREE, as does a condition not listed here.
  switch (PuzzleInfo ? PuzzleInfo->playCond : PuzzlePlayConditions::FREE) {
    case PuzzlePlayConditions::NOT_AVAILABLE:
      return "NOT_AVAILABLE";
    case PuzzlePlayConditions::ADS:
      return "ADS";
    case PuzzlePlayConditions::FREE:
    default:
      return "FREE";
  }
}

void Prismora::ReportLevel(const char* result) {
  ILevelAnalytics* analytics = Find<ILevelAnalytics>();
  if (!analytics) return;
  const IPuzzleScreen* screen = Find<IPuzzleScreen>();
  // Without a screen the level is -1, which LevelType reports as COLLECTION.
  const int level = screen ? screen->CurrentPuzzleIndex() : -1;
  const int timeSec = static_cast<int>(GameTime() - GameStartedTime);
  analytics->LevelFinish(level, result, timeSec, LevelType(level), Difficulty);
}

void Prismora::Disappear(bool finished, std::function<void()> callback) {
  if (!IsSelfSolvable && !finished) ReportLevel("closed");
  if (Difficulty == 2) {
    if (game::MeshEffectChanger* effects = Effects.Get()) effects->SetHardDifficulty(false);
  }
  engine::Sequence sequence = engine::Sequence::Create();
  sequence.Append(engine::Tween::Scale(GetTransform(), {.to = glm::vec3(1.5f), .duration = kAppearDuration}));
  // Inserted at a time instead of appended, so it runs while the puzzle is still growing. The test
  // matters because calling an empty std::function throws.
  if (callback) sequence.InsertCallback(0.1f, std::move(callback));
}

}  // namespace game
