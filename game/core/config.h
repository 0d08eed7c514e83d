// The game's configuration records, authored as JSON assets under assets/config/ and
// only read at run time: the master AssetManager record, CharacterData, ItemAndSkill
// and ItemGift, with the enumerations they use.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/reflect.h"
#include "engine/scene/template.h"

namespace inkway {

enum class UsingItemType { bomb = 0, frozen = 1, trap = 2, hint = 3, box = 4 };
enum class ItemType { Skill = 0, Skin = 1 };
enum class SkillType { SkillMini = 0, SkillInvisible = 1, SkillInvincible = 2 };

struct ItemGift {
    UsingItemType itemType = UsingItemType::bomb;
    int quantity = 1;
    static void Describe(auto& t) {
        t.field("itemType", &ItemGift::itemType);
        t.field("quantity", &ItemGift::quantity);
    }
};

struct AssetManager {
    // An attack placement: position_offset (right weight, forward weight, distance),
    // dir_offset (right weight, forward weight).
    struct SkillConfig {
        ink::Vec3 position_offset;
        ink::Vec2 dir_offset;
        static void Describe(auto& t) {
            t.field("position_offset", &SkillConfig::position_offset);
            t.field("dir_offset", &SkillConfig::dir_offset);
        }
    };
    struct MainCharacter {
        ink::AssetRef<ink::Material> bodyMAT;
        ink::AssetRef<ink::Material> headMAT;
        ink::AssetRef<ink::Texture> icon;
        // What the skin wears on its head (a hat, ears, glasses), placed on the
        // character's head; none: the bare head.
        ink::AssetRef<ink::Template> accessory;
        // The character's own hair is hidden while this skin is worn (under a hat).
        bool hideHair = false;
        static void Describe(auto& t) {
            t.field("bodyMAT", &MainCharacter::bodyMAT);
            t.field("headMAT", &MainCharacter::headMAT);
            t.field("icon", &MainCharacter::icon);
            t.field("accessory", &MainCharacter::accessory);
            t.field("hideHair", &MainCharacter::hideHair);
        }
    };

    static constexpr float kUnset = -1;

    std::vector<ink::AssetRef<ink::Template>> levels;
    ink::AssetRef<ink::Template> players;
    ink::Vec3 playerSpawnPos;
    std::vector<SkillConfig> skill_offsets;
    std::vector<MainCharacter> mainCharacters;
    std::vector<ItemGift> itemGifts;
    // Stars: the third is for a win with at least this share of the level's clock left
    // (a designer value with no default here: without it no third star is given, and
    // the win says why in the log); a level's ink par is its shortest winning stroke's ink times inkParMargin
    // (read by the solver when it writes the pars).
    float starTimeShare = kUnset;
    float inkParMargin = 1.25f;

    static void Describe(auto& t) {
        t.field("levels", &AssetManager::levels);
        t.field("players", &AssetManager::players);
        t.field("playerSpawnPos", &AssetManager::playerSpawnPos);
        t.field("skill_offsets", &AssetManager::skill_offsets);
        t.field("mainCharacters", &AssetManager::mainCharacters);
        t.field("itemGifts", &AssetManager::itemGifts);
        t.field("starTimeShare", &AssetManager::starTimeShare);
        t.field("inkParMargin", &AssetManager::inkParMargin);
    }
    // Every level must be a map and the player a character.
    std::string Validate() const;
};

struct CharacterData {
    float attackRange = 1;
    float attackAngle = 60;
    float damage = 1;
    float health = 1;
    static void Describe(auto& t) {
        t.field("attackRange", &CharacterData::attackRange);
        t.field("attackAngle", &CharacterData::attackAngle);
        t.field("damage", &CharacterData::damage);
        t.field("health", &CharacterData::health);
    }
};

struct ItemAndSkill {
    std::string description;
    ItemType itemType = ItemType::Skill;
    SkillType skillType = SkillType::SkillMini;
    ink::AssetRef<ink::Template> itemPrefab;
    ink::AssetRef<ink::Material> bodyMAT;
    ink::AssetRef<ink::Material> headMAT;
    static void Describe(auto& t) {
        t.field("description", &ItemAndSkill::description);
        t.field("itemType", &ItemAndSkill::itemType);
        t.field("skillType", &ItemAndSkill::skillType);
        t.field("itemPrefab", &ItemAndSkill::itemPrefab);
        t.field("bodyMAT", &ItemAndSkill::bodyMAT);
        t.field("headMAT", &ItemAndSkill::headMAT);
    }
};

// Registers the loaders of the configuration records with the engine's assets.
void RegisterConfigLoaders(ink::Engine& engine);

}  // namespace inkway

INK_ENUM_NAMES(inkway::UsingItemType, bomb, frozen, trap, hint, box);
INK_ENUM_NAMES(inkway::ItemType, Skill, Skin);
INK_ENUM_NAMES(inkway::SkillType, SkillMini, SkillInvisible, SkillInvincible);
