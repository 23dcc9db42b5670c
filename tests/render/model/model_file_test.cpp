/*
 * Loads whole model files and checks the frame around the records: the magic, the version, the
 * kind, the material table and the body that the kind reads. ModelWriter builds the bytes in
 * memory, WriteAndLoad stores them under a name and runs the loader on that file, and the test
 * owns the model that comes back. A refused file gives a null pointer and a report, so most tests
 * clear the capture before each load and then compare its texts.
 */
#include "render/model/model_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/report/message_report.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/fixtures/model_fixture.h"

namespace {

using fixtures::FakeModel;
using fixtures::kFakeModelKind;
using fixtures::Material;

struct ModelFile : ::testing::Test, fixtures::ModelFiles {
    MessageReportCapture capture;

    // Makes a file with the given materials and a body without meshes or hats, so that a failure
    // can be traced to the frame. Passing another kind changes the header but not the body.
    std::vector<uint8_t> Frame(const std::vector<KitMaterial>& materials, uint32_t modelKind = kFakeModelKind) {
        ModelWriter w;
        std::string error;
        EXPECT_TRUE(w.Begin(7, modelKind, materials, error)) << error;
        EXPECT_TRUE(fixtures::PutFakeBody(w, {}, {}, error)) << error;
        return w.Bytes();
    }
};

TEST_F(ModelFile, AWrittenModelLoadsWithItsKindIdVersionAndMaterials) {
    // The loader upper-cases the file's name: "Sample" is reported and stored as
    // Models\SAMPLE.mdl.
    std::unique_ptr<CModel> model(WriteAndLoad("Sample", fixtures::SampleModelBytes(), 42));
    ASSERT_NE(model, nullptr) << (capture.Texts().empty() ? "" : capture.Texts()[0]);
    EXPECT_TRUE(capture.Texts().empty());
    auto* fake = dynamic_cast<FakeModel*>(model.get());
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->fileName, "Models\\SAMPLE.mdl");
    EXPECT_EQ(model->kind, kFakeModelKind);
    EXPECT_EQ(model->id, 42u);
    EXPECT_EQ(model->version, 3u);
    std::vector<std::string> names;
    for (CMaterial* m : model->materials) names.push_back(m->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"HULL", "GLASS", "GROUND", "GROUND_FLAT"}));
    // Material names are held in upper case, so FindMaterial has to be given the upper-case form.
    EXPECT_EQ(model->FindMaterial("GLASS"), 1);
    EXPECT_EQ(model->FindMaterial("Glass"), 0) << "names compare as bytes";
    // The lower-case mesh name found its material.
    ASSERT_EQ(fake->meshes.size(), 1u);
    EXPECT_EQ(fake->meshes[0]->material, model->materials.head->data);
    ASSERT_EQ(fake->hats.size(), 1u);
}

TEST_F(ModelFile, ASecondMaterialOfTheSameNameInAnyCaseIsReadAndDropped) {
    // The two diffuse values, 200 and 11, tell which of the namesakes was kept. The dropped one
    // still has to be read to its end, because the body starts right behind it.
    KitMaterial second = Material("HULL", 11);
    second.texturePath = "Textures\\Second.bmp";
    const std::vector<uint8_t> bytes = Frame({Material("hull", 200), Material("Deck"), second});
    std::unique_ptr<CModel> model(WriteAndLoad("Twice", bytes));
    ASSERT_NE(model, nullptr);
    std::vector<std::string> names;
    for (CMaterial* m : model->materials) names.push_back(m->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"HULL", "DECK"}));
    EXPECT_EQ(model->materials.head->data->diffuseColor[0], 200) << "the first one is kept";
}

TEST_F(ModelFile, ReleasingTheMaterialsLetsGoOfTheirDeviceObjects) {
    std::unique_ptr<CModel> model(WriteAndLoad("Release", Frame({Material("A"), Material("B")})));
    ASSERT_NE(model, nullptr);
    for (CMaterial* m : model->materials) {
        // Stand for device objects, which this test has no device to make. The release must zero
        // both fields while the materials themselves stay in the model's list.
        m->created = 1;
        m->handle = 9;
    }
    model->ReleaseMaterials();
    for (CMaterial* m : model->materials) {
        EXPECT_EQ(m->created, 0u);
        EXPECT_EQ(m->handle, 0u);
    }
}

TEST_F(ModelFile, TheFrameIsRefusedWithThePartsTexts) {
    // The name is passed without its extension; the loader adds ".mdl".
    EXPECT_EQ(LoadModelFile("", "Models\\Missing", 1, nullptr), nullptr);
    EXPECT_EQ(capture.Texts(),
              std::vector<std::string>{"Model Loading Error:\n  Could not find model file Models\\Missing.mdl\n\r\n"});

    const std::vector<uint8_t> good = Frame({Material("A")});
    for (const char* magic : {"MDX", "mdl", "MD", "MDLX", "", "XDL"}) {
        capture.Clear();
        std::vector<uint8_t> bytes(magic, magic + std::strlen(magic));
        // Only the three letters are replaced; the NUL that ends them, byte 3, is kept. Each magic
        // is thus a whole string, and "MDLX" fails although it starts with the right letters.
        // Shorter or longer ones also shift everything behind them.
        bytes.insert(bytes.end(), good.begin() + 3, good.end());
        EXPECT_EQ(WriteAndLoad("Magic", bytes), nullptr) << magic;
        EXPECT_EQ(capture.Texts(),
                  std::vector<std::string>{"Model Loading Error:\n  Models\\MAGIC.mdl is an invalid model file.\n\r\n"})
            << magic;
    }

    capture.Clear();
    // The frame is sound apart from its kind, 3, which no reader here answers to.
    EXPECT_EQ(WriteAndLoad("Kind", Frame({Material("A")}, 3)), nullptr);
    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"Unknown Model Type Read in from Models\\KIND.mdl.\r\n"});
}

TEST_F(ModelFile, AFileCutShortOrPromisingMoreMaterialsThanItHoldsIsReported) {
    const std::vector<uint8_t> good = Frame({Material("A"), Material("B")});
    // Cuts in the version, before the material count, in the last material (whose table still
    // fits what is left) and in the kind's body.
    for (size_t cut : {size_t(6), size_t(12), good.size() - 10, good.size() - 5, good.size() - 1}) {
        capture.Clear();
        EXPECT_EQ(WriteAndLoad("Cut", std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut))), nullptr)
            << cut;
        EXPECT_EQ(capture.Texts(),
                  std::vector<std::string>{"Model Loading Error:\n  Models\\CUT.mdl ends inside a record.\n\r\n"})
            << cut;
    }
    // The material count is the word after "MDL", the version and the kind.
    std::vector<uint8_t> many = good;
    // The offset is 4 bytes for "MDL" and its NUL, 4 for the version and 4 for the kind: 12. The
    // count is compared with the bytes left before any material is read, hence a different report
    // from that of a file cut short.
    kit::ByteWriter(many).PatchU32(12, 0x7FFFFFFF);
    capture.Clear();
    EXPECT_EQ(WriteAndLoad("Many", many), nullptr);
    EXPECT_EQ(capture.Texts(),
              std::vector<std::string>{
                  "Model Loading Error:\n  2147483647 materials do not fit in what is left of the file.\n  File: "
                  "Models\\MANY.mdl\r\n"});
}

TEST_F(ModelFile, NoMaterialsIsAModelWithoutMaterials) {
    std::unique_ptr<CModel> model(WriteAndLoad("Bare", Frame({})));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->materials.Empty());
}

TEST_F(ModelFile, ARefusedRecordDiscardsTheModel) {
    ModelWriter w(false);
    std::string error;
    ASSERT_TRUE(w.Begin(1, kFakeModelKind, {Material("Hull")}, error));
    // No material is called Wing, as the model has only Hull. The box is a proper mesh, so the
    // missing material is the only reason to refuse it.
    KitMeshRecord orphan{"Wing", {}};
    ASSERT_TRUE(BuildBox({0, 0, 0}, {1, 1, 1}, orphan.mesh, error));
    ASSERT_TRUE(fixtures::PutFakeBody(w, {orphan}, {}, error));
    EXPECT_EQ(WriteAndLoad("Orphan", w.Bytes()), nullptr);
    // Read on its own, a mesh record gives the same sentence without a file line; loading it from
    // a file adds the name.
    EXPECT_EQ(capture.Texts(),
              std::vector<std::string>{
                  "Could not find material needed to render this model!\n  File: Models\\ORPHAN.mdl\r\n"});
}

// The sweep's suite is named for the fuzz seeds it leaves (scripts/fuzz).
using DamagedModelFile = ModelFile;

TEST_F(DamagedModelFile, CopiesOfAModelAreRefusedWithAReportOrRead) {
    const std::vector<uint8_t> valid = fixtures::SampleModelBytes();
    fixtures::SweepDamagedCopies(valid, 0x6D646C, 1500, [&](const std::vector<uint8_t>& copy) {
        capture.Clear();
        std::unique_ptr<CModel> model(WriteAndLoad("Damaged", copy));
        // A shorter copy must fail, but one of full length with changed bytes may still be a
        // readable model, so nothing is asked of it except a report when it is refused.
        if (copy.size() < valid.size()) {
            EXPECT_EQ(model, nullptr) << "a cut file yields no model";
        }
        if (!model) {
            EXPECT_FALSE(capture.Texts().empty()) << "every refusal says why";
        }
    });
}

}  // namespace
