// The arbitrator's operations on the sampler's instrument model: one or a few property calls
// each, answering the wrappers of the model with this arbitrator attached.

#include "src/SNSynthUI/SNArbitrator.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXURL.h"
#include "platform/soundnode/SoundNode.h"
#include "src/SNSynthUI/SNParameterMapping.h"
#include "src/SNSynthUI/SNSynthConnectionWrapper.h"
#include "src/SNSynthUI/SNSynthException.h"
#include "src/SNSynthUI/SNSynthLayerWrapper.h"
#include "src/SNSynthUI/SNSynthSampleWrapper.h"
#include "src/SNSynthUI/SNSynthUIUtilities.h"
#include "src/SNSynthUI/SNSynthZoneWrapper.h"

#include <cstring>

namespace {

constexpr const char* kSourceFile = "SNArbitratorModelOperations.cpp";
using U = SNSynthUIUtilities;

// Sends a 72-byte add request with the input in bytes 0-7; the new object's ID, 0 when refused.
uint32_t sendAddRequest(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element, uint64_t input)
{
    // The request is both question and answer: the unit puts the new ID into this same struct
    // during the set call, so it has to be a named local and newID means something only after
    // success. Callers take 0 as a refusal, so no created object can be reported with ID 0.
    SNSamplerAddRequest request;
    request.input = input;
    if (SoundNodeSetProperty(unit, propertyID, scope, element, &request, sizeof(request)) != kSNNoErr)
        return 0;
    return request.newID;
}

// Widens a pointer to the request's 64-bit input field. Only the address travels, so the object
// behind it has to stay alive until the property call returns.
uint64_t addressInput(const void* pointer) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)); }

// Writes an object ID to "Remove Item"; YES when accepted.
bool removeItem(SNUnit* unit, uint32_t scope, uint32_t element, uint32_t objectID)
{
    // Scope and element name the container, while the item itself goes in the value: a layer is
    // removed from part element 0, and a zone, connection, LFO or envelope from the layer that
    // holds it.
    return SoundNodeSetProperty(unit, kSNSamplerProperty_RemoveItem, scope, element, &objectID, sizeof(objectID)) ==
           kSNNoErr;
}

// An ID list of the part (scope 4), reporting its failures with the property's name; count 0
// answers null or an empty list as the caller asks.
UXRef<UXArray> readPartIDList(const SNArbitrator* self, SNUnit* unit, uint32_t propertyID, const char* method,
                              const char* propertyName, bool emptyAsNull)
{
    uint32_t size = 0;
    if (SoundNodeGetPropertyInfo(unit, propertyID, kSNSamplerScope_Part, 0, &size, nullptr) != kSNNoErr)
        SNSynthReportFailure(method, self, kSourceFile, __LINE__, "Error getting property info for %s", propertyName);
    // IDs are 4 bytes each and the division drops a partial one, so 12 or 14 bytes both give 3
    // IDs.
    const uint32_t count = size / 4;
    if (count == 0)
        return emptyAsNull ? UXRef<UXArray>() : UXArray::array();
    std::vector<uint32_t> ids(count);
    // Goes in as the capacity of ids and comes back as the bytes delivered. It is built from
    // count, not size, so it never exceeds the vector: a size of 14 becomes 12.
    uint32_t readSize = count * 4;
    if (SoundNodeGetProperty(unit, propertyID, kSNSamplerScope_Part, 0, ids.data(), &readSize) != kSNNoErr)
        SNSynthReportFailure(method, self, kSourceFile, __LINE__, "Error getting property: %s", propertyName);
    UXRef<UXMutableArray> list = UXMutableArray::array();
    // Both limits matter. If 5 IDs were announced but the read delivers 12 bytes, only 3 are added
    // and the unfilled tail is left out; count keeps the index inside the vector whatever readSize
    // says.
    for (uint32_t i = 0; i < readSize / 4 && i < count; ++i)
        list->addObject(UXNumber::numberWithUnsignedInt(ids[i]).get());
    return list;
}

} // namespace

// ---- performance-parameter mappings

UXRef<SNParameterMapping> SNArbitrator::parameterMappingAtIndex(uint32_t index)
{
    // Two lookups: the index gives a parameter ID, and that ID, not the index, is the element
    // under which the unit is asked for the mapping's record.
    const uint32_t parameterID = paramIDOfParameterMappingAtIndex(index);
    SNSamplerParameterMapping record;
    uint32_t size = sizeof(record);
    if (SoundNodeGetProperty(mSN, kSNSamplerProperty_MappedParameterInfo, kSNSamplerScope_Global, parameterID, &record,
                             &size) != kSNNoErr)
        SNSynthReportFailure("parameterMappingAtIndex:", this, kSourceFile, __LINE__,
                             "Error getting property: kSNSamplerProperty_MappedParameterInfo");
    UXRef<SNParameterMapping> mapping = UXRef<SNParameterMapping>::adopt(new SNParameterMapping());
    // Attached before the record goes in, because that next step already updates the defaults.
    mapping->setArbitrator(this);
    mapping->initWithParameterMapping(record); // takes the name over, then updates the defaults
    return mapping;
}

bool SNArbitrator::addParameterMapping(const SNParameterMapping* mapping)
{
    // A null mapping is not refused here; a default record is sent and the unit's status decides
    // the result.
    SNSamplerParameterMapping record = mapping ? mapping->mapping() : SNSamplerParameterMapping{};
    return SoundNodeSetProperty(mSN, kSNSamplerProperty_AddParameterMapping, kSNSamplerScope_Global, 0,
                                static_cast<const void*>(&record), sizeof(record)) == kSNNoErr;
}

bool SNArbitrator::removeParameterMapping(uint32_t parameterID)
{
    // The unit identifies the mapping by parameter ID. A caller holding an index has to turn it
    // into an ID with paramIDOfParameterMappingAtIndex first.
    return SoundNodeSetProperty(mSN, kSNSamplerProperty_RemoveParameterMapping, kSNSamplerScope_Global, 0,
                                static_cast<const void*>(&parameterID), sizeof(parameterID)) == kSNNoErr;
}

// ---- connections

UXRef<UXArray> SNArbitrator::connectionListForLayer(uint32_t layerID) const
{
    return U::getListObjectsOfTypeInLayer(kSNSamplerProperty_Connections, layerID, mSN);
}

UXRef<SNSynthConnectionWrapper> SNArbitrator::connectionWithObjectID(uint32_t objectID, uint32_t)
{
    // As with parameter mappings, the arbitrator is attached before the default values are
    // updated; keep that order.
    UXRef<SNSynthConnectionWrapper> connection = SNSynthConnectionWrapper::synthConnectionWrapperWithSN(mSN, objectID);
    connection->setArbitrator(this);
    connection->updateDefaultValues();
    return connection;
}

void SNArbitrator::modifyConnection(const SNSynthConnectionWrapper* connection, uint32_t updateFlags)
{
    if (!connection)
        return;
    // A connection's own properties are addressed in cell scope with its object ID as element,
    // unlike adding and removing, which go through the layer. Each flag set in updateFlags causes
    // one separate write, in the order below: min and max flags together give two writes, min
    // first, and leave the other properties as they are.
    const uint32_t id = connection->objectID();
    auto writeU32 = [&](uint32_t propertyID, uint32_t value) {
        U::setIntegerPropertyForSN(mSN, propertyID, kSNSamplerScope_Cell, id, value);
    };
    auto writeF32 = [&](uint32_t propertyID, float value) {
        U::setFloatPropertyForSN(mSN, propertyID, kSNSamplerScope_Cell, id, value);
    };
    if (updateFlags & kConnectionUpdateSource)
        writeU32(kSNSamplerProperty_ConnectionSource, connection->sourceID());
    if (updateFlags & kConnectionUpdateDestination)
        writeU32(kSNSamplerProperty_ConnectionDestination, connection->destination());
    if (updateFlags & kConnectionUpdateControlSource)
        writeU32(kSNSamplerProperty_ConnectionControl, connection->controlSourceID());
    if (updateFlags & kConnectionUpdateMinValue)
        writeF32(kSNSamplerProperty_ConnectionMin, connection->minValue());
    if (updateFlags & kConnectionUpdateMaxValue)
        writeF32(kSNSamplerProperty_ConnectionMax, connection->maxValue());
    if (updateFlags & kConnectionUpdateTransform)
        writeU32(kSNSamplerProperty_ConnectionTransform, connection->transform());
    if (updateFlags & kConnectionUpdateInverse)
        writeU32(kSNSamplerProperty_ConnectionInverse, connection->inverse() ? 1 : 0);
    // Enabled is the one property here without a connection-specific ID; the cell scope and the
    // element tie it to this connection.
    if (updateFlags & kConnectionUpdateEnabled)
        writeU32(kSNSamplerProperty_Enabled, connection->enabled() ? 1 : 0);
    if (updateFlags & kConnectionUpdateControlInverted)
        writeU32(kSNSamplerProperty_ConnectionControlInverted, connection->controlInverted() ? 1 : 0);
}

bool SNArbitrator::addConnection(SNSynthConnectionWrapper* connection, uint32_t layerID)
{
    // Kept in a named local because the request carries only its address, which the unit has to be
    // able to read during the call.
    const SNSamplerConnectionData data = connection ? connection->samplerConnectionData() : SNSamplerConnectionData{};
    const uint32_t newID =
        sendAddRequest(mSN, kSNSamplerProperty_AddConnection, kSNSamplerScope_Layer, layerID, addressInput(&data));
    if (newID == 0)
        return false;
    // The wrapper takes on the new ID so that later modifyConnection and removeConnection calls
    // reach the created object. After a refusal it keeps the ID it had.
    if (connection)
        connection->setObjectID(newID);
    return true;
}

bool SNArbitrator::removeConnection(const SNSynthConnectionWrapper* connection)
{
    return connection && removeItem(mSN, kSNSamplerScope_Layer, connection->layerID(), connection->objectID());
}

// ---- layers, zones, samples and components

UXRef<UXArray> SNArbitrator::getLayerIDList() const
{
    return readPartIDList(this, mSN, kSNSamplerProperty_Layers, "getLayerIDList", "kSNSamplerProperty_Layers", true);
}

std::vector<UXRef<SNSynthLayerWrapper>> SNArbitrator::getLayerList()
{
    std::vector<UXRef<SNSynthLayerWrapper>> layers;
    UXRef<UXArray> ids = getLayerIDList();
    // The ID list is null, not empty, when the part has no layers, so ids is tested before its
    // count is read.
    for (size_t i = 0; ids && i < ids->count(); ++i) {
        UXRef<SNSynthLayerWrapper> layer =
            SNSynthLayerWrapper::layerWrapperWithSN(mSN, ids->objectAtIndexAs<UXNumber>(i)->unsignedIntValue());
        layer->setArbitrator(this);
        layers.push_back(layer);
    }
    return layers;
}

UXRef<SNSynthLayerWrapper> SNArbitrator::createLayer()
{
    // A layer needs no input, so the field is 0; the new layer belongs to the part, element 0.
    const uint32_t newID = sendAddRequest(mSN, kSNSamplerProperty_AddLayer, kSNSamplerScope_Part, 0, 0);
    if (newID == 0)
        return {};
    UXRef<SNSynthLayerWrapper> layer = SNSynthLayerWrapper::layerWrapperWithSN(mSN, newID);
    layer->setArbitrator(this);
    return layer;
}

bool SNArbitrator::removeLayer(const SNSynthLayerWrapper* layer)
{
    return layer && removeItem(mSN, kSNSamplerScope_Part, 0, layer->objectID());
}

UXRef<SNSynthZoneWrapper> SNArbitrator::createZoneWithSampleID(uint32_t sampleID, uint32_t layerID)
{
    // Here the input field holds the sample ID itself, not an address as for connections and
    // sample URLs.
    const uint32_t newID = sendAddRequest(mSN, kSNSamplerProperty_AddZone, kSNSamplerScope_Layer, layerID, sampleID);
    if (newID == 0)
        return {};
    UXRef<SNSynthZoneWrapper> zone = SNSynthZoneWrapper::zoneWrapperWithSN(mSN, newID);
    zone->setArbitrator(this);
    return zone;
}

bool SNArbitrator::removeZone(const SNSynthZoneWrapper* zone, const SNSynthLayerWrapper* layer)
{
    // Both wrappers are needed: the layer names the container and the zone the item. If either is
    // null, nothing is sent.
    return zone && layer && removeItem(mSN, kSNSamplerScope_Layer, layer->objectID(), zone->objectID());
}

UXRef<UXArray> SNArbitrator::getSampleIDList() const
{
    return readPartIDList(this, mSN, kSNSamplerProperty_Samples, "getSampleIDList", "kSNSamplerProperty_Samples",
                          false);
}

UXRef<SNSynthSampleWrapper> SNArbitrator::getSampleWithID(uint32_t sampleID) const
{
    uint32_t size = 0;
    if (SoundNodeGetPropertyInfo(mSN, kSNSamplerProperty_SampleInfo, kSNSamplerScope_Part, sampleID, &size, nullptr) !=
        kSNNoErr)
        SNSynthReportFailure("getSampleWithID:", this, kSourceFile, __LINE__,
                             "Error getting property info for kSNSamplerProperty_SampleInfo");
    // The announced size has to equal the struct exactly, since the read below fills a fixed-size
    // local and passes this size as its capacity.
    if (size != sizeof(SNSamplerSampleInfo))
        SNSynthReportFailure("getSampleWithID:", this, kSourceFile, __LINE__,
                             "kSNSamplerProperty_SampleInfo returning unexpected size");
    SNSamplerSampleInfo info;
    if (SoundNodeGetProperty(mSN, kSNSamplerProperty_SampleInfo, kSNSamplerScope_Part, sampleID, &info, &size) !=
        kSNNoErr)
        SNSynthReportFailure("getSampleWithID:", this, kSourceFile, __LINE__,
                             "Error getting property for kSNSamplerProperty_SampleInfo");
    return SNSynthSampleWrapper::sampleWrapperWithSampleInfo(info, sampleID);
}

uint32_t SNArbitrator::addSampleWithURL(UXURL* url)
{
    // The input is the address of the URL object, not its text. The result is the new sample's ID,
    // or 0 when refused.
    return sendAddRequest(mSN, kSNSamplerProperty_AddSample, kSNSamplerScope_Part, 0, addressInput(url));
}

int64_t SNArbitrator::addObjectOfType(uint32_t componentType, uint32_t layerID)
{
    uint32_t propertyID = 0;
    // The type is expected in the top four bits with the lower 28 clear. With a type of 2,
    // 0x20000000 would match but 0x20000001 would not, so a complete object ID is generally no
    // valid argument.
    if (componentType == kSNSamplerComponent_Envelope << 28)
        propertyID = kSNSamplerProperty_AddEnvelope;
    else if (componentType == kSNSamplerComponent_LFO << 28)
        propertyID = kSNSamplerProperty_AddLFO;
    else
        return -1;
    const uint32_t newID = sendAddRequest(mSN, propertyID, kSNSamplerScope_Layer, layerID, 0);
    // The 64-bit result keeps failure apart from every 32-bit ID: 0xFFFFFFFF would come back as
    // 4294967295, not -1.
    return newID == 0 ? -1 : static_cast<int64_t>(newID);
}

bool SNArbitrator::removeObject(uint32_t componentID)
{
    // Type and layer are both taken from the component ID, so the caller passes no layer. The type
    // is compared unshifted here, unlike in addObjectOfType, and anything but an LFO or envelope
    // is turned down before the unit is called.
    const uint32_t type = SNSamplerElementType(componentID);
    if (type != kSNSamplerComponent_LFO && type != kSNSamplerComponent_Envelope)
        return false;
    return removeItem(mSN, kSNSamplerScope_Layer, SNSamplerElementLayer(componentID), componentID);
}

UXRef<UXArray> SNArbitrator::getListObjectsOfType(uint32_t listPropertyID, uint32_t layerID) const
{
    return U::getListObjectsOfTypeInLayer(listPropertyID, layerID, mSN);
}

UXRef<UXString> SNArbitrator::getObjectName(uint32_t layerID) const
{
    // The property's value is a string pointer, so size is that of the pointer, not of the text.
    // The reference received is adopted below, which hands it to the caller without an extra
    // retain.
    UXString* name = nullptr;
    uint32_t size = sizeof(name);
    if (SoundNodeGetProperty(mSN, kSNSamplerProperty_Name, kSNSamplerScope_Layer, layerID, &name, &size) != kSNNoErr)
        SNSynthReportFailure("getObjectName:", this, kSourceFile, __LINE__, "Error getting name for layer");
    return UXRef<UXString>::adopt(name);
}
